#include "TChildRoles.h"

#include <windows.h>

#include "TInstanceMessage.h"
#include "TPlatform.h"
#include "TWinHandle.h"
#include "TWinText.h"

namespace {

constexpr char16_t kMutexName[] = u"TsrykW9wmnj398rf8s8";

// Becomes the primary instance, says so through the named event, then waits to be killed:
// the test's stand-in for a running instance that crashes.
int HoldMutex(const std::wstring& readyEventName) {
    tplatform::TSingleInstance instance(kMutexName);
    if (!instance.TryBecomePrimary()) return 3;
    const TWinHandle ready(OpenEventW(EVENT_MODIFY_STATE, FALSE, readyEventName.c_str()));
    if (!ready.IsValid() || !SetEvent(ready.Get())) return 4;
    Sleep(60000);  // the parent kills us long before this
    return 5;
}

// What the program's entry does as a second start.
int SecondInstance(const std::u16string& argument) {
    tplatform::TSingleInstance instance(kMutexName);
    if (instance.TryBecomePrimary()) return 2;
    return instance.SendToPrimary(argument) ? 0 : 6;
}

// A sender that does not follow the rules: cbData chosen freely, text followed by other
// characters instead of the terminator.
int SendRaw(const std::wstring& text, const std::wstring& byteCount) {
    const HWND target = FindWindowW(kMainWindowClassName, nullptr);
    if (!target) return 6;
    const std::wstring buffer = text + L"GARBAGE";
    COPYDATASTRUCT data{};
    data.cbData = static_cast<DWORD>(std::stoul(byteCount));
    data.lpData = const_cast<wchar_t*>(buffer.c_str());
    SendMessageW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    return 0;
}

}  // namespace

int RunChildRole(const std::vector<std::wstring>& arguments) {
    if (arguments.size() < 2) return -1;
    const std::wstring& role = arguments[1];
    if (role == kRoleHoldMutex && arguments.size() == 3) return HoldMutex(arguments[2]);
    if (role == kRoleSecondInstance) {
        return SecondInstance(arguments.size() > 2 ? FromWide(arguments[2]) : std::u16string());
    }
    if (role == kRoleSendRaw && arguments.size() == 4) return SendRaw(arguments[2], arguments[3]);
    return -1;
}
