// The upper part of the main window: a scrolled column with the original-image information, the navigation
// box, the output size and the resize method, beside the navigator's preview area.
#pragma once

#include <wx/panel.h>

class MainFrame;
class wxScrolledWindow;

class MainPanel : public wxPanel {
public:
    // Makes the four views of the current document and hands them to the frame.
    MainPanel(wxWindow* splitter, MainFrame& frame);

    wxScrolledWindow* GetColumn() const { return m_column; }

private:
    wxScrolledWindow* m_column;
};
