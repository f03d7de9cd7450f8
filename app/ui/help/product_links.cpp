#include "app/ui/help/product_links.h"

#include "app/core/help/browser.h"
#include "app/core/updates/service_address.h"
#include "app/ui/application/jn_app.h"

void OpenSupportPage(std::uint32_t productId) {
    const wxString serviceAddress = ReadServiceAddress();
    if (serviceAddress.empty()) {
        ShowNoServiceAddress();
        return;
    }
    const jnApp& app = GetImageApp();
    OpenInBrowser(ServicePageAddress(serviceAddress, "visit.php?page=support") +
                  GetProductQuery(productId, app.GetPlatformText(), app.GetVersion()));
}
