#include "app/corvane_app.h"

#include "app/main_frame.h"

bool CorvaneApp::OnInit() {
    if (!wxApp::OnInit())
        return false;
    auto* frame = new MainFrame();
    frame->Show();
    SetTopWindow(frame);
    return true;
}
