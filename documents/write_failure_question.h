// How a job running on a worker thread asks the user whether to write a failed row again: the question is
// handed to the main thread and answered from there. The application implements it with a message box; the
// tests answer it themselves.
#pragma once

#include <functional>
#include <wx/string.h>

class WriteFailureQuestion {
public:
    virtual ~WriteFailureQuestion() = default;
    // Called on the worker thread. Must arrange for the question to be asked on the main thread and for
    // answer to be called once with true (write again) or false; it must not wait for the answer itself.
    // answer may be called from any thread, also after the job has ended.
    virtual void Ask(const wxString& text, std::function<void(bool retry)> answer) = 0;
};
