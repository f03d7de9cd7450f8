// Collects the errors logged while it is the active log target.
#pragma once

#include <string>
#include <vector>
#include <wx/log.h>

class ErrorLogRecorder : public wxLog {
public:
    // Becomes the active target when made and restores the previous one when it goes, so nested
    // recorders must end in reverse order.
    ErrorLogRecorder() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~ErrorLogRecorder() override { wxLog::SetActiveTarget(m_previous); }
    ErrorLogRecorder(const ErrorLogRecorder&) = delete;
    ErrorLogRecorder& operator=(const ErrorLogRecorder&) = delete;
    const std::vector<std::string>& Messages() const { return m_messages; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override {
        // Only exactly wxLOG_Error is kept: warnings and lesser levels are dropped, and so is
        // wxLOG_FatalError.
        if (level == wxLOG_Error)
            m_messages.push_back(text.utf8_string());
    }

private:
    wxLog* m_previous;
    std::vector<std::string> m_messages;
};
