// One running instance per logon: a named mutex marks the primary instance, a hidden window
// of class TMainForm receives the hand-over of a second start as WM_COPYDATA.

#include <windows.h>

#include "TInstanceWindow.h"
#include "TPlatform.h"
#include "TWinHandle.h"
#include "TWinText.h"

namespace tplatform {

struct TSingleInstance::TImpl {
    TWinHandle Mutex;  // held while this object lives; the system frees it when the process ends
    std::unique_ptr<TInstanceWindow> Window;
};

TSingleInstance::TSingleInstance(std::u16string name)
    : m_name(std::move(name)), m_impl(std::make_unique<TImpl>()) {}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::TryBecomePrimary() {
    if (m_impl->Mutex.IsValid()) return true;
    TWinHandle mutex(CreateMutexW(nullptr, TRUE, ToWide(m_name).c_str()));
    // Read at once, before any other call can change the thread's last error.
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    // A mutex that cannot be created at all (no rights) does not keep the program from
    // starting; the instance then simply holds nothing.
    if (existed) return false;
    m_impl->Mutex = std::move(mutex);
    return true;
}

bool TSingleInstance::Listen(TReceiver receiver) {
    m_impl->Window.reset();
    auto window = std::make_unique<TInstanceWindow>(std::move(receiver));
    if (!window->IsValid()) return false;
    m_impl->Window = std::move(window);
    return true;
}

bool TSingleInstance::SendToPrimary(std::u16string_view argument) {
    return SendToRunningInstance(argument);
}

}  // namespace tplatform
