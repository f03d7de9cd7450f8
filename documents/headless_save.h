// One save job run to its end without the GUI: the document is set up from a job command line and saved by
// the same job, writer and ".part" protocol as the save dialog's, on a worker of its own, while the caller
// waits. The job runner and the tests use it, so that they exercise the dialog's own path.
#pragma once

#include <atomic>
#include <cstdint>
#include <wx/string.h>

#include "documents/image_doc.h"

struct HeadlessSaveRequest {
    wxString output;  // the output file; its extension chooses the format
    FileExistsAction existsAction = kFileExistsOverwrite;
    unsigned threads = 0;  // threads of the method, 0: the method chooses
    wxString jobLine;  // input, crop, flip, rotation, size, method and settings
    // When set (from a signal handler, say) the job stops at its next poll, as the save dialog's Abort does:
    // nothing is saved and the part file goes.
    const std::atomic<bool>* stop = nullptr;
};

struct HeadlessSaveOutcome {
    bool jobLineAccepted = false;
    int jobLineResult = 0;  // the job line's result code (job_options.h), negative when it was refused
    bool saved = false;
    wxString writtenPath;  // the file written: the output, or the name a unique-name policy took for it
    bool skipped = false;  // the output's name was taken, at the start or by the time the file was whole
    bool stopped = false;  // the stop flag was set before the job ended
    bool testMode = false;  // the job line asked for test mode: the information block was logged, nothing saved
    bool testPassed = false;  // in test mode: every check the job makes before it computes passed
    std::int64_t elapsedMs = 0;  // the job's time
};

// The job's own messages go to the active log target, as they are raised.
HeadlessSaveOutcome RunHeadlessSave(const HeadlessSaveRequest& request);
