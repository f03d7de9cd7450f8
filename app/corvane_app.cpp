/*
 * Sets up the application object. The constructor names the vendor and the application and
 * installs the settings store. Start-up creates the main window, shows it and makes it the top
 * window. StartBatch runs the current batch with that window as parent.
 */
#include "app/corvane_app.h"

#include <wx/log.h>

#include "app/batch_run.h"
#include "app/core/product.h"
#include "app/core/product_table.h"
#include "app/main_frame.h"
#include "foundation/settings/app_setting_keys.h"

CorvaneApp::CorvaneApp() {
    wxLog::DisableTimestamp();
    SetVendorName("Quorbel");
    SetAppName(kProductName);
    const SettingsNames names{"Quorbel", FindProductConfigLocator(kProductId)->GetPrimaryName(), wxString(),
                              wxString()};
    SetSettingsStore(std::make_unique<SettingsStore>(kAppSettingKeys, AppSettingKeyCount, names));
}

bool CorvaneApp::OnAppInit() {
    auto* frame = new MainFrame();
    frame->Show();
    SetTopWindow(frame);
    return true;
}

void CorvaneApp::StartBatch() {
    // Nothing happens while no batch is current.
    if (m_currentBatch)
        StartBatchRun(*m_currentBatch, GetTopWindow());
}
