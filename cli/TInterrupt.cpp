#include "TInterrupt.h"

#include <QtGlobal>
#include <atomic>
#include <csignal>

namespace {

// The one piece of global state: a signal handler can reach nothing else.
std::atomic<bool> g_interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnInterrupt(int) {
    g_interrupted.store(true);
}

}  // namespace

void InstallInterruptHandler() {
#ifdef Q_OS_UNIX
    // The handler is reset on its first call, so a second Ctrl+C ends the program.
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
#else
    std::signal(SIGINT, OnInterrupt);  // reset to the default on its first call
#endif
}

bool Interrupted() {
    return g_interrupted.load();
}
