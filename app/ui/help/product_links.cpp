/*
 * Opens the support page on the web service named by the stored service address, adding a query
 * for the product, platform and running version; if no address is stored, it only tells the user
 * so.
 */
#include "app/ui/help/product_links.h"

#include "app/core/application/platform.h"
#include "app/core/help/browser.h"
#include "app/core/updates/service_address.h"
#include "app/ui/application/orvale_app.h"

void OpenSupportPage(std::uint32_t productId) {
    const wxString serviceAddress = ReadServiceAddress();
    if (serviceAddress.empty()) {
        ShowNoServiceAddress();
        return;
    }
    OpenInBrowser(ServicePageAddress(serviceAddress, "visit.php?page=support") +
                  GetProductQuery(productId, GetPlatformText(), wxGetApp().GetVersion()));
}
