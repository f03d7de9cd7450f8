#pragma once

#include <wx/app.h>

// The application object: start-up creates and shows the main window.
class CorvaneApp : public wxApp {
public:
    bool OnInit() override;
};

wxDECLARE_APP(CorvaneApp);
