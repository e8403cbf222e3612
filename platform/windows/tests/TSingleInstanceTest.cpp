// The single instance between real processes: this program started again in a child role.

#include <windows.h>

#include "TChildProcess.h"
#include "TChildRoles.h"
#include "TInstanceMessage.h"
#include "TPlatform.h"
#include "TTestHarness.h"
#include "TWinHandle.h"
#include "TWinText.h"

namespace {

constexpr char16_t kMutexName[] = u"TsrykW9wmnj398rf8s8";
constexpr DWORD kGuardMilliseconds = 30000;  // only a broken test ever waits this long

// A received hand-over and whether its sender was still waiting while it was handled.
struct TReceived {
    std::u16string Text;
    bool SenderWaiting = false;
};

}  // namespace

TEST_CASE(SingleInstance_MutexIsSeenByASecondProcessAndFreedByACrash) {
    const std::wstring readyName = L"TessaryTestReady" + std::to_wstring(GetCurrentProcessId());
    const TWinHandle ready(CreateEventW(nullptr, TRUE, FALSE, readyName.c_str()));
    REQUIRE(ready.IsValid());
    TChildProcess holder({kRoleHoldMutex, readyName});
    REQUIRE(holder.IsStarted());
    const HANDLE waitFor[] = {ready.Get(), holder.Handle()};
    REQUIRE(WaitForMultipleObjects(2, waitFor, FALSE, kGuardMilliseconds) == WAIT_OBJECT_0);

    {
        // The mutex carries exactly the program's name and is owned from its creation on.
        const TWinHandle named(OpenMutexW(SYNCHRONIZE, FALSE, L"TsrykW9wmnj398rf8s8"));
        REQUIRE(named.IsValid());
        CHECK_EQ(WaitForSingleObject(named.Get(), 0), DWORD(WAIT_TIMEOUT));
    }
    {
        tplatform::TSingleInstance second(kMutexName);
        CHECK(!second.TryBecomePrimary());
    }

    holder.Kill();  // ends it like a crash: nothing released, nothing closed by the program
    tplatform::TSingleInstance next(kMutexName);
    CHECK(next.TryBecomePrimary());
    CHECK(next.TryBecomePrimary());  // asking again while primary changes nothing
}

TEST_CASE(SingleInstance_SecondStartHandsItsArgumentOverAndEnds) {
    // Declared before the instance whose window refers to them, so they outlive it.
    std::vector<TReceived> received;
    const TChildProcess* sender = nullptr;
    tplatform::TSingleInstance primary(kMutexName);
    REQUIRE(primary.TryBecomePrimary());
    REQUIRE(primary.Listen([&](const std::u16string& text) {
        received.push_back({text, sender && sender->IsRunning()});
    }));

    struct TCase {
        const char* Name;
        std::vector<std::wstring> Arguments;
        std::u16string Expected;
    };
    const TCase cases[] = {
        {"Cyrillic path",
         {kRoleSecondInstance, L"C:\\Проекты\\Съёмка 1.TSRY"},
         u"C:\\Проекты\\Съёмка 1.TSRY"},
        {"surrogate pairs",
         {kRoleSecondInstance, L"C:\\\U0001F600\\\U0001F389.TSRY"},
         u"C:\\\U0001F600\\\U0001F389.TSRY"},
        {"no argument", {kRoleSecondInstance}, u""},
        // Senders that leave out the terminator: cbData alone ends the text.
        {"no terminator", {kRoleSendRaw, L"Проект", L"12"}, u"Проект"},
        {"no terminator, odd size", {kRoleSendRaw, L"Проект", L"13"}, u"Проект"},
        {"no terminator, empty", {kRoleSendRaw, L"", L"0"}, u""},
    };
    for (const TCase& c : cases) {
        received.clear();
        TChildProcess child(c.Arguments);
        REQUIRE(child.IsStarted());
        sender = &child;
        const auto exitCode = child.WaitPumpingMessages(kGuardMilliseconds);
        sender = nullptr;
        CHECK_EQ_CASE(c.Name, exitCode.value_or(DWORD(-1)), DWORD(0));
        REQUIRE(received.size() == 1);
        CHECK_EQ_CASE(c.Name, ToWide(received[0].Text), ToWide(c.Expected));
        // The send is synchronous: the sender is still there while the text is handled.
        CHECK_EQ_CASE(c.Name, received[0].SenderWaiting, true);
    }
}

TEST_CASE(SingleInstance_SecondStartWithoutARunningWindowSendsNothing) {
    tplatform::TSingleInstance primary(kMutexName);
    REQUIRE(primary.TryBecomePrimary());
    // Primary, but not listening yet (still starting): the argument is lost.
    TChildProcess child({kRoleSecondInstance, L"C:\\lost.TSRY"});
    REQUIRE(child.IsStarted());
    CHECK_EQ(child.WaitPumpingMessages(kGuardMilliseconds).value_or(DWORD(-1)), DWORD(6));
}

TEST_CASE(SingleInstance_ReceiverReadsCopyDataByItsRules) {
    const std::u16string text = u"C:\\Фото\\a.TSRY";
    struct TCase {
        const char* Name;
        const void* Data;
        DWORD Bytes;
        std::optional<std::u16string> Expected;
    };
    const char16_t withInnerNull[] = u"ab\0cd";
    const TCase cases[] = {
        {"terminated", text.c_str(), DWORD((text.size() + 1) * 2), text},
        {"cut by cbData", text.c_str(), 4, u"C:"},
        {"first null ends it", withInnerNull, sizeof withInnerNull, u"ab"},
        {"no data pointer", nullptr, 0, u""},
        {"larger than any path", text.c_str(), (32767 + 1) * 2 + 2, std::nullopt},
    };
    for (const TCase& c : cases) {
        COPYDATASTRUCT data{0, c.Bytes, const_cast<void*>(c.Data)};
        const auto decoded = TextOfCopyData(&data);
        CHECK_EQ_CASE(c.Name, decoded.has_value(), c.Expected.has_value());
        if (decoded && c.Expected) CHECK_EQ_CASE(c.Name, ToWide(*decoded), ToWide(*c.Expected));
    }
    CHECK(!TextOfCopyData(nullptr).has_value());
}
