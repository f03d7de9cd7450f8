/*
 * Holds a fixed table of the maker's products and derives names, service keys, query strings,
 * install paths and configuration-name locators from it. Ids generally pass through
 * ResolveProductId first, so 15 reads as this program's id. The locators are built once, on first
 * use, into a function-local static vector. Four products get their earlier configuration names,
 * and every other table row gets a plain locator, appended in table order after those four. The
 * pointers and references the accessors hand out point into that vector and stay valid for the
 * program's life.
 */
#include "app/core/application/product_table.h"

#include <initializer_list>
#include <memory>
#include <vector>

#include "app/core/application/platform.h"
#include "app/core/application/product.h"
#include "app/core/updates/service_address.h"

namespace {

struct ProductRow {
    const char* name;
    std::uint32_t id;
};

// Ids skip 6, 9 and 12, so from row 6 on the row index and the id differ (row 6 holds id 7).
// Lookups by id therefore go through FindProductIndex.
constexpr ProductRow kProducts[kProductCount] = {
    {"Quorbel Lumetra", 0},
    {"Orvale Home", 1},
    {kProductName, kProductId},
    {"Quorbel Tintwell", 3},
    {"Quorbel Tintwell Professional", 4},
    {"Quorbel Framesmith", 5},
    {"Quorbel Palettiere", 7},
    {"Quorbel Noisewarden", 8},
    {"Quorbel Sharpenook", 10},
    {"Quorbel Halvarin", 11},
    {"Quorbel Vellumark", 13},
    {"Quorbel Vellumark Professional", 14},
};

// Products whose earlier versions kept their settings under other names.
class RenamedProductLocator : public ProductConfigLocator {
public:
    RenamedProductLocator(std::uint32_t productId, std::initializer_list<const char*> earlierNames)
        : ProductConfigLocator(productId), m_earlierNames(earlierNames) {}

    wxArrayString GetConfigNames() const override {
        // The base class's primary name comes first, followed by the earlier names in the order
        // given. This keeps the list in order of preference.
        wxArrayString names = ProductConfigLocator::GetConfigNames();
        for (const char* name : m_earlierNames)
            names.Add(name);
        return names;
    }

private:
    std::vector<const char*> m_earlierNames;
};

std::vector<std::unique_ptr<ProductConfigLocator>> MakeLocators() {
    std::vector<std::unique_ptr<ProductConfigLocator>> locators;
    locators.push_back(std::make_unique<RenamedProductLocator>(
        kProductId, std::initializer_list<const char*>{"Orvale Pro", "Orvale"}));
    locators.push_back(
        std::make_unique<RenamedProductLocator>(1, std::initializer_list<const char*>{"Orvale Home Edition"}));
    locators.push_back(std::make_unique<RenamedProductLocator>(4, std::initializer_list<const char*>{"Tintwell Pro"}));
    locators.push_back(
        std::make_unique<RenamedProductLocator>(14, std::initializer_list<const char*>{"Vellumark Pro", "Vellumark"}));
    // A row gets a plain locator only when no earlier locator has its id, so each id appears once.
    // All four renamed ids (2, 1, 4, 14) are in the table, giving 4 renamed and 8 plain locators.
    for (const ProductRow& row : kProducts) {
        bool present = false;
        for (const auto& locator : locators)
            present = present || locator->GetProductId() == row.id;
        if (!present)
            locators.push_back(std::make_unique<ProductConfigLocator>(row.id));
    }
    return locators;
}

const std::vector<std::unique_ptr<ProductConfigLocator>>& Locators() {
    // The static is initialized once, on the first call. C++ makes that initialization
    // thread-safe.
    static const auto locators = MakeLocators();
    return locators;
}

}  // namespace

std::uint32_t ResolveProductId(std::uint32_t id) { return id == kRunningProductId ? kProductId : id; }

int FindProductIndex(std::uint32_t id) {
    // Ids of 15 and above are rejected before the search. GetProductName still finds id 15 only
    // because it resolves the id first.
    if (id >= kRunningProductId)
        return -1;
    for (int row = 0; row < kProductCount; ++row)
        if (kProducts[row].id == id)
            return row;
    return -1;
}

wxString GetProductNameAt(int row) {
    return row >= 0 && row < kProductCount ? wxString(kProducts[row].name) : wxString();
}

wxString GetProductName(std::uint32_t id) { return GetProductNameAt(FindProductIndex(ResolveProductId(id))); }

wxString GetProductKey(int row) {
    if (row < 0 || row >= kProductCount)
        return "Unknown";
    // For example, a three-word name becomes word_word_word. Because an unknown row gives
    // "Unknown", the query for an id not in the table carries "&product=Unknown".
    wxString key = kProducts[row].name;
    key.Replace(" ", "_");
    return key;
}

// An id not in the table gives an empty name, so the result is just ".app".
wxString GetProductBundleName(std::uint32_t id) { return GetProductName(id) + ".app"; }

wxString GetProductQuery(std::uint32_t id, const wxString& platform, const wxString& runningVersion) {
    const std::uint32_t resolved = ResolveProductId(id);
    wxString query = "&product=" + EncodeQueryValue(GetProductKey(FindProductIndex(resolved))) +
                     "&platform=" + EncodeQueryValue(platform);
    // The version is added only after resolving, so both 2 and 15 carry it, while no other product
    // does.
    if (resolved == kProductId && !runningVersion.empty())
        query += "&version=" + EncodeQueryValue(runningVersion);
    return query;
}

wxString GetProductFolder(std::uint32_t) { return wxString(); }

wxString GetProductResourceFolder(std::uint32_t id) {
    if (ResolveProductId(id) != kProductId)
        return wxString();
    const wxFileName program = GetApplicationBundlePath();
    // An executable that cannot be found, or one with no folder part, gives "".
    if (!program.IsOk() || program.GetPath().empty())
        return wxString();
    // For an executable at /opt/x/bin/prog, the folder /opt/x/bin loses its last part, giving
    // /opt/x, and then gains share and the program's resource folder.
    wxFileName resources = wxFileName::DirName(program.GetPath());
    resources.RemoveLastDir();
    resources.AppendDir("share");
    resources.AppendDir("orvale");
    return resources.GetPath();
}

wxArrayString ProductConfigLocator::GetConfigNames() const {
    wxArrayString names;
    names.Add(GetPrimaryName());
    return names;
}

wxString ProductConfigLocator::GetPrimaryName() const { return GetProductName(m_productId); }

const ProductConfigLocator* FindProductConfigLocator(std::uint32_t id) {
    // Ids of 15 and above other than 15, and ids not in the table, find no locator and give null.
    const std::uint32_t resolved = ResolveProductId(id);
    for (const auto& locator : Locators())
        if (locator->GetProductId() == resolved)
            return locator.get();
    return nullptr;
}

int GetProductConfigLocatorCount() { return static_cast<int>(Locators().size()); }

// at() throws std::out_of_range for an index outside 0 to GetProductConfigLocatorCount() - 1.
const ProductConfigLocator& GetProductConfigLocator(int index) { return *Locators().at(static_cast<size_t>(index)); }
