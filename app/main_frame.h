#pragma once

#include <wx/frame.h>

// The program's one main window.
class MainFrame : public wxFrame {
public:
    MainFrame();
};
