// While one lives, the image-file layer's warnings (a damaged file that a reader finished as best it could,
// a writer that left something out) are logged as warnings, so that the user hears of them with the errors
// of the same action; each text once, however often the file is read meanwhile. When several live (a save
// job's, and a batch's open on the main thread), the newest one hears them; they may end in any order, and
// the handler installed before the first comes back when the last goes. The warnings may come from any
// thread (a save's reader and writer have their own).
#pragma once

#include <memory>
#include <string>
#include <vector>
#include <wx/string.h>

class ImageWarningListener;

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
    // Shared with the route, so that a warning reported on another thread as this ends finishes on memory
    // that is still there.
    std::shared_ptr<ImageWarningListener> m_listener;
};
