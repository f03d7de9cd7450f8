// The application object of the GUI tests: the framework classes with a start-up that makes no window.
#pragma once

#include "app/ui/application/jn_app.h"

class GuiTestApp : public JarnelImageApp {
public:
    GuiTestApp();
    bool OnAppInit() override { return true; }
    int GetProductId() const override { return 2; }
    wxString GetVersion() const override { return "1.2.8"; }
    void SetToolbarMode(long styleFlags) override { lastToolbarMode = styleFlags; }

    long lastToolbarMode = -1;
};
