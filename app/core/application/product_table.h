// The maker's products: names, the keys that identify them to the maker's web service, where a product
// and its resources are installed, and the configuration names under which a product's settings may be
// found.
#pragma once

#include <cstdint>
#include <wx/arrstr.h>
#include <wx/string.h>

inline constexpr std::uint32_t kRunningProductId = 15;  // stands for this program
inline constexpr std::uint32_t kNoProductId = 0xFFFFFF;
inline constexpr int kProductCount = 12;

// Id 15 becomes this program's id; any other id is returned unchanged.
std::uint32_t ResolveProductId(std::uint32_t id);
// The table row of an id; -1 for ids of 15 and above and for ids not in the table.
int FindProductIndex(std::uint32_t id);
// The row's name; "" outside 0..11.
wxString GetProductNameAt(int row);
wxString GetProductName(std::uint32_t id);
// The row's name with every blank replaced by "_"; "Unknown" outside 0..11.
wxString GetProductKey(int row);
wxString GetProductBundleName(std::uint32_t id);
// "&product=<key>&platform=<platform>", then "&version=<version>" for this program when the version is
// not empty; values percent-encoded.
wxString GetProductQuery(std::uint32_t id, const wxString& platform, const wxString& runningVersion);

// The folder that holds a product's application bundle; "" on Linux, where programs come in no bundles.
wxString GetProductFolder(std::uint32_t id);
// This program's resources (help pages, the example image): <executable's folder>/../share/orvale.
// "" for other products.
wxString GetProductResourceFolder(std::uint32_t id);

class ProductConfigLocator {
public:
    explicit ProductConfigLocator(std::uint32_t productId) : m_productId(productId) {}
    virtual ~ProductConfigLocator() = default;

    // The names under which the product's settings may be found, in order of preference.
    virtual wxArrayString GetConfigNames() const;
    wxString GetPrimaryName() const;
    std::uint32_t GetProductId() const { return m_productId; }

private:
    std::uint32_t m_productId;
};

// The locator of an id (resolved first); null for ids not in the table.
const ProductConfigLocator* FindProductConfigLocator(std::uint32_t id);
int GetProductConfigLocatorCount();
const ProductConfigLocator& GetProductConfigLocator(int index);
