// Giving up on a read part way. Whoever has a reader at work may want it to stop: a job the user aborts, a
// command-line run ended by a signal. Readers never see the job, so a thread that reads on a job's behalf
// installs the job's question here for as long as it reads, and the readers' long loops (markers, scans,
// frames, strips) ask it; a file built to keep a reader busy then still ends soon after a stop. A stopped
// read fails without a message: the stop is the user's doing, not the file's fault.
#pragma once

#include <functional>

class ReadStopScope {
public:
    // Installs the question (true: stop) for the calling thread until the scope ends, when the one installed
    // before comes back.
    explicit ReadStopScope(std::function<bool()> stopRequested);
    ~ReadStopScope();
    ReadStopScope(const ReadStopScope&) = delete;
    ReadStopScope& operator=(const ReadStopScope&) = delete;

private:
    friend bool ReadStopRequested();

    std::function<bool()> m_stopRequested;
    const ReadStopScope* m_previous;
};

// The calling thread's question; false when none is installed. It may hold the thread while a job is paused.
bool ReadStopRequested();
