// The process's signals as the unattended runs use them: a stop asked by SIGINT or SIGTERM noted
// rather than obeyed at once, so that the server in hand is finished first, and a closed output
// that ends no run.
#pragma once

#include <memory>

namespace win {

// Once one is made, SIGINT and SIGTERM are noted (Caught) instead of ending the process, until
// it ends: a stop asked after the run's last server, while the process exits, changes nothing of
// a run already whole, nor the status it reports.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal noted since it was made; 0 when none.
    int Caught() const;

private:
    struct Saved;
    std::unique_ptr<Saved> saved;
};

// A write to a pipe whose reader went away fails (EPIPE) instead of ending the process.
void IgnoreClosedOutput();

} // namespace win
