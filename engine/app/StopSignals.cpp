#include "engine/app/StopSignals.h"

#include <signal.h>

namespace gh {

namespace {

volatile sig_atomic_t stopSignal = 0;
struct sigaction previousTerm, previousInt;

void onStopSignal(int signal) {
    stopSignal = signal;
}

}  // namespace

StopSignals::StopSignals() {
    stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Restarted system calls keep file and store writes whole; the handler removes itself,
    // so a second signal falls through to the default and ends the process.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGTERM, &action, &previousTerm);
    sigaction(SIGINT, &action, &previousInt);
}

StopSignals::~StopSignals() {
    sigaction(SIGTERM, &previousTerm, nullptr);
    sigaction(SIGINT, &previousInt, nullptr);
}

int StopSignals::caught() const {
    return stopSignal;
}

}  // namespace gh
