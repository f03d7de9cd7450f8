#include "app/ui/application/orvale_app.h"

wxIMPLEMENT_APP_NO_MAIN(OrvaleApp);

int main(int argc, char** argv) {
    wxDISABLE_DEBUG_SUPPORT();
    // Kept before the toolkit decodes them, as it drops a file name that its locale cannot decode.
    OrvaleApp::KeepProgramArguments(argc, argv);
    OrvaleApp::ChooseLanguage();
    return wxEntry(argc, argv);
}
