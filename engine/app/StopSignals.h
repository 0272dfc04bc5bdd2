#pragma once

namespace gh {

// Turns SIGTERM and SIGINT into a request the main loop polls, so the game stops between
// frames and shuts down cleanly (scene gone, settings written, store closed). A second
// signal while that runs ends the process at once. The previous handlers come back when this
// goes. One at a time: the signal handler has nowhere but a process-wide flag to write.
class StopSignals {
  public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that asked the game to stop, or 0.
    int caught() const;
};

}  // namespace gh
