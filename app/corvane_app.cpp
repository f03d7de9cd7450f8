#include "app/corvane_app.h"

#include <wx/log.h>

#include "app/core/product.h"
#include "app/core/product_table.h"
#include "app/main_frame.h"
#include "foundation/settings/app_setting_keys.h"

CorvaneApp::CorvaneApp() {
    wxLog::DisableTimestamp();
    SetVendorName("Quorbel");
    SetAppName(kProductName);
    SetSettingsStore(std::make_unique<SettingsStore>(kAppSettingKeys, AppSettingKeyCount,
                                                     SettingsNames{"Quorbel", FindProductConfigLocator(kProductId)->GetPrimaryName(),
                                                                   wxString(), wxString()}));
}

bool CorvaneApp::OnAppInit() {
    auto* frame = new MainFrame();
    frame->Show();
    SetTopWindow(frame);
    return true;
}
