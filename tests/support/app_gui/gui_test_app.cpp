/*
 * Gives the test application the program's vendor, application and settings names.
 */
#include "gui_test_app.h"

#include "app/core/application/product.h"
#include "foundation/settings/config_scope.h"

GuiTestApp::GuiTestApp() {
    SetVendorName("Quorbel");
    SetAppName(kProductName);
    SetSettingsNames({"Quorbel", kProductName, wxString(), wxString()});
}
