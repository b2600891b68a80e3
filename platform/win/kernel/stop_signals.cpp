// SIGINT, SIGTERM and SIGPIPE for the unattended runs.
#include "platform/win/kernel/stop_signals.h"

#include <csignal>

namespace win {

namespace {

volatile std::sig_atomic_t caught = 0;

void Note(int signal) {
    caught = signal;
}

} // namespace

struct StopSignals::Saved {
    struct sigaction interrupt {};
    struct sigaction terminate {};
};

StopSignals::StopSignals() : saved(std::make_unique<Saved>()) {
    caught = 0;
    struct sigaction action {};
    action.sa_handler = Note;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &saved->interrupt);
    ::sigaction(SIGTERM, &action, &saved->terminate);
}

// The handlers stay: between the run's end and the process's, a signal would otherwise end a
// process whose every server is done and told with a status that says it stopped.
StopSignals::~StopSignals() = default;

int StopSignals::Caught() const {
    return caught;
}

void IgnoreClosedOutput() {
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace win
