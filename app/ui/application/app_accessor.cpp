// wxGetApp for the programs that make the application object themselves (the GUI tests, the start-up probe):
// the program's own definition comes with wxIMPLEMENT_APP_NO_MAIN in main.cpp, which they do not link.
#include "app/ui/application/orvale_app.h"

OrvaleApp& wxGetApp() { return *static_cast<OrvaleApp*>(wxApp::GetInstance()); }
