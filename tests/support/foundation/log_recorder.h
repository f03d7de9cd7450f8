// Collects the messages logged while it is the active log target, so that none reaches a window or the
// terminal: each text as it was logged (no time stamp), with its level. The target before it comes back when
// it goes. Messages of other threads arrive when the log is flushed on the main thread, at the latest as it goes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>
#include <wx/log.h>
#include <wx/thread.h>

class LogRecorder : public wxLog {
public:
    // Keeps the messages of this level and the more severe ones (wxLOG_Error: the errors; wxLOG_Max: all).
    explicit LogRecorder(wxLogLevel level = wxLOG_Error) : m_level(level), m_previous(wxLog::SetActiveTarget(this)) {}
    // What other threads logged meanwhile waits for the main thread's flush: it is taken here, so that it
    // reaches no recorder of a later test.
    ~LogRecorder() override {
        if (wxLog::GetActiveTarget() == this && wxThread::IsMain())
            wxLog::FlushActive();
        wxLog::SetActiveTarget(m_previous);
    }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    // The texts kept, in the order logged, and the level of each.
    const std::vector<std::string>& Messages() const { return m_messages; }
    const std::vector<wxLogLevel>& Levels() const { return m_levels; }
    // The texts kept of exactly this level.
    std::vector<std::string> MessagesAt(wxLogLevel level) const {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < m_messages.size(); ++i)
            if (m_levels[i] == level)
                texts.push_back(m_messages[i]);
        return texts;
    }
    // How many texts kept hold the text.
    std::size_t CountContaining(const std::string& text) const {
        std::size_t count = 0;
        for (const std::string& message : m_messages)
            count += message.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override {
        if (level > m_level)
            return;
        m_messages.push_back(text.utf8_string());
        m_levels.push_back(level);
    }

private:
    wxLogLevel m_level;
    wxLog* m_previous;
    std::vector<std::string> m_messages;
    std::vector<wxLogLevel> m_levels;
};
