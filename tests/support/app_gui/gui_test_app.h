// The application object of the GUI tests: the program's own, started without its main window, recording
// the tool bar mode it is asked to show.
#pragma once

#include "app/ui/application/orvale_app.h"

class GuiTestApp : public OrvaleApp {
public:
    bool OnInit() override {
        PrepareStart();
        return true;
    }
    void SetToolbarMode(long styleFlags) override { lastToolbarMode = styleFlags; }

    long lastToolbarMode = -1;
};
