/*
 * Starts this same executable again as a child process and lets the parent poll it, wait for it or
 * kill it. The constructor quotes every argument with QuoteArgument, so the child's
 * CommandLineArguments gets each one back unchanged. It closes the thread handle at once and keeps
 * only the process handle in a TWinHandle. WaitPumpingMessages keeps this thread's messages
 * flowing while it waits, and the destructor kills a child that is still running.
 */
#include "TChildProcess.h"

// After windows.h, which TChildProcess.h brings in.
#include <shellapi.h>

namespace {

// A buffer filled completely means the path may have been cut, so the size doubles and the call
// repeats: 260, then 520, then 1040 characters.
std::wstring OwnPath() {
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    while (length == path.size()) {
        path.resize(path.size() * 2);
        length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    }
    path.resize(length);
    return path;
}

}  // namespace

std::wstring QuoteArgument(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless a quote follows them.
        const std::size_t count = c == L'"' ? backslashes * 2 + 1 : backslashes;
        // Before a quote, n backslashes become 2n+1, so the parser yields n backslashes and a
        // literal quote; one backslash and a quote become three backslashes and the quote.
        quoted.append(count, L'\\');
        quoted.push_back(c);
        backslashes = 0;
    }
    // The closing quote added next follows any trailing backslashes, so they are doubled; an
    // argument ending in one backslash gets two before the quote.
    quoted.append(backslashes * 2, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

std::vector<std::wstring> CommandLineArguments() {
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> arguments;
    if (!words) return arguments;
    arguments.assign(words, words + count);
    LocalFree(words);
    return arguments;
}

TChildProcess::TChildProcess(const std::vector<std::wstring>& arguments) {
    const std::wstring path = OwnPath();
    std::wstring commandLine = QuoteArgument(path);
    for (const auto& argument : arguments) commandLine += L" " + QuoteArgument(argument);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info)) {
        // On failure m_process stays empty, so IsStarted() is false, and IsRunning(), Kill() and
        // the destructor do nothing.
        return;
    }
    CloseHandle(info.hThread);
    m_process = TWinHandle(info.hProcess);
}

TChildProcess::~TChildProcess() {
    if (IsRunning()) Kill();
}

bool TChildProcess::IsRunning() const {
    return IsStarted() && WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> TChildProcess::WaitPumpingMessages(DWORD guardMilliseconds) {
    if (!IsStarted()) return std::nullopt;
    const ULONGLONG deadline = GetTickCount64() + guardMilliseconds;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) break;
        const HANDLE process = m_process.Get();
        // The time left is recomputed on each round, so steady message traffic cannot stretch the
        // wait past the guard.
        const DWORD wait = MsgWaitForMultipleObjects(
            1, &process, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
        if (wait == WAIT_OBJECT_0) {
            DWORD exitCode = 0;
            GetExitCodeProcess(process, &exitCode);
            return exitCode;
        }
        // Anything other than the process ending or new input, such as a timeout or a failed wait,
        // leaves the loop and kills the child.
        if (wait != WAIT_OBJECT_0 + 1) break;
        // Sent messages are delivered by PeekMessage itself; posted ones are dispatched here.
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    Kill();
    return std::nullopt;
}

void TChildProcess::Kill() {
    if (!IsStarted()) return;
    TerminateProcess(m_process.Get(), 1);
    // Kill returns only once the child has really ended.
    WaitForSingleObject(m_process.Get(), INFINITE);
}
