#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "TWinHandle.h"

// This test program started again in one of its child roles (see main.cpp), so that the
// single-instance code meets a second real process.
class TChildProcess {
public:
    // Starts the running executable with the given arguments. IsStarted() tells the outcome.
    explicit TChildProcess(const std::vector<std::wstring>& arguments);
    ~TChildProcess();

    bool IsStarted() const { return m_process.IsValid(); }
    bool IsRunning() const;
    HANDLE Handle() const { return m_process.Get(); }

    // Waits for the child to end while dispatching this thread's messages, so that a child
    // sending to one of this thread's windows is served. The guard only keeps a broken test
    // from hanging: the child is killed then and the result is empty.
    std::optional<DWORD> WaitPumpingMessages(DWORD guardMilliseconds = 30000);

    void Kill();

private:
    TWinHandle m_process;
};

// Quotes one argument so that CommandLineToArgvW gives it back unchanged.
std::wstring QuoteArgument(const std::wstring& argument);
// The arguments of this process, as CommandLineToArgvW splits them.
std::vector<std::wstring> CommandLineArguments();
