// The toolkit's log as the user sees it: what was logged since the last flush, in one message box in front
// of the window the user looks at. The toolkit's own box would belong to whichever window is active, which
// puts a warning logged during a save beneath the save dialog.
#pragma once

#include <wx/log.h>

class FrontLog : public wxLogGui {
private:
    void DoShowSingleLogMessage(const wxString& message, const wxString& title, int style) override;
    // The messages in the order they were logged, one to a line.
    void DoShowMultipleLogMessages(const wxArrayString& messages, const wxArrayInt& severities,
                                   const wxArrayLong& times, const wxString& title, int style) override;
};
