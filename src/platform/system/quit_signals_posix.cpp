// SIGHUP as a quit request, by way of SDL's own SIGTERM handling.
#include <cerrno>
#include <csignal>

#include "platform/system/quit_signals.h"

namespace tervik {

namespace {

// SDL's SIGTERM handler only notes the request; the quit event follows at the next look at the
// event queue, outside any handler. raise() is safe to call here, an SDL call would not be.
void pass_on_as_terminate(int) {
    const int saved_errno = errno;
    std::raise(SIGTERM);
    errno = saved_errno;
}

bool handled_by(const struct sigaction& action, void (*handler)(int)) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == handler;
}

}  // namespace

void install_quit_signals() {
    struct sigaction terminate {};
    struct sigaction hangup {};
    if (::sigaction(SIGTERM, nullptr, &terminate) != 0 ||
        ::sigaction(SIGHUP, nullptr, &hangup) != 0) {
        return;
    }
    // Without SDL's handler a SIGTERM would simply end the game, no better than the hang-up.
    const bool sdl_catches_terminate =
        !handled_by(terminate, SIG_DFL) && !handled_by(terminate, SIG_IGN);
    if (!sdl_catches_terminate || !handled_by(hangup, SIG_DFL)) return;
    struct sigaction action {};
    action.sa_handler = pass_on_as_terminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGHUP, &action, nullptr);
}

}  // namespace tervik
