#include "app/ui/application/orvale_app.h"

wxIMPLEMENT_APP(OrvaleApp);
