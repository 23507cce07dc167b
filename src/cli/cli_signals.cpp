#include "cli/cli_signals.h"

#include <csignal>

#include "model/atomic_file.h"

namespace tonarix {

namespace {

extern "C" void onEndingSignal(int sig) {
    removePendingTemporaryFile();
    // SA_RESETHAND put the default action back: the signal now ends the program as usual.
    ::raise(sig);
}

}  // namespace

void installWriteSignalHandlers() {
    struct sigaction ending {};
    ending.sa_handler = onEndingSignal;
    sigemptyset(&ending.sa_mask);
    ending.sa_flags = SA_RESETHAND;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        // A signal the caller ignores (nohup, a background job) stays ignored.
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(sig, &ending, nullptr);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

void endAsSignalled(int sig) {
    if (sig == 0) return;
    std::signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(sig);
}

}  // namespace tonarix
