#include "TInterrupt.h"

#include <QtGlobal>
#include <atomic>
#include <csignal>

#include "TCliExitCode.h"

namespace {

// The one piece of global state: a signal handler can reach nothing else. 0 until a signal came.
std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnInterrupt(int signal) {
    int none = 0;
    g_signal.compare_exchange_strong(none, signal);
}

void Catch(int signal) {
#ifdef Q_OS_UNIX
    // The handler is reset on its first call, so a second signal ends the program.
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(signal, &action, nullptr);
#else
    std::signal(signal, OnInterrupt);  // reset to the default on its first call
#endif
}

}  // namespace

void InstallInterruptHandler() {
    Catch(SIGINT);
    Catch(SIGTERM);
}

bool Interrupted() {
    return g_signal.load() != 0;
}

int InterruptedExitCode() {
    return g_signal.load() == SIGTERM ? kExitTerminated : kExitInterrupted;
}
