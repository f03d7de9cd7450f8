#pragma once

#include "app/jn_app.h"

// The application object: start-up creates and shows the main window.
class CorvaneApp : public JarnelImageApp {
public:
    CorvaneApp();

    bool OnAppInit() override;
    int GetProductId() const override { return 2; }
    wxString GetVersion() const override { return "1.2.8"; }
};

wxDECLARE_APP(CorvaneApp);
