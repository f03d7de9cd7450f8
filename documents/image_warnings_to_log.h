// While one lives, the image-file layer's warnings (a damaged file that a reader finished as best it could,
// a writer that left something out) are logged as warnings, so that the user hears of them with the errors
// of the same action; each text once, however often the file is read meanwhile. The handler it replaces comes
// back when it goes. The warnings may come from any thread (a save's reader and writer have their own).
#pragma once

#include <mutex>
#include <string>
#include <vector>
#include <wx/string.h>

#include "imagefiles/image_report.h"

class ImageWarningsToLog {
public:
    ImageWarningsToLog();
    ~ImageWarningsToLog();
    ImageWarningsToLog(const ImageWarningsToLog&) = delete;
    ImageWarningsToLog& operator=(const ImageWarningsToLog&) = delete;

    // The input being read: a reader's "File truncated" is then logged naming it.
    void SetInputName(const wxString& name);
    // Warnings with these texts, which the user has been shown already, are not logged again.
    void SetAlreadyTold(std::vector<std::string> texts);
    // The texts logged so far (a warning the log did not take, under wxLogNull, is not counted).
    std::vector<std::string> Told() const;

private:
    void Log(const char* text);

    ImageMessageHandler m_previous;
    mutable std::mutex m_mutex;
    wxString m_inputName;
    std::vector<std::string> m_alreadyTold;
    std::vector<std::string> m_told;
};
