#include "gui_test_app.h"

#include "app/core/product.h"

GuiTestApp::GuiTestApp() {
    SetVendorName("Quorbel");
    SetAppName(kProductName);
}
