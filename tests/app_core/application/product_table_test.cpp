/*
 * Checks the product table. It covers mapping between product ids and table rows, the names and
 * keys for a row or an id, and the query string built from product, platform and version. It also
 * covers the per-product configuration locators and where the running product's resources lie.
 * Out-of-range rows and unknown ids give an empty name and the key Unknown instead of failing.
 */
#include "app/core/application/product_table.h"

#include <gtest/gtest.h>
#include <set>

#include "app/core/application/platform.h"

namespace {

TEST(ProductTable, IdsAndRowsMapBothWays) {
    // The running-product id resolves to id 2; any other id resolves to itself.
    EXPECT_EQ(ResolveProductId(kRunningProductId), 2u);
    EXPECT_EQ(ResolveProductId(7), 7u);
    // These ids have no row, so the lookup gives -1; this includes the running-product id before
    // it is resolved.
    for (std::uint32_t id : {kNoProductId, kRunningProductId, 6u, 9u, 12u, 16u})
        EXPECT_EQ(FindProductIndex(id), -1) << id;
    EXPECT_EQ(GetProductNameAt(FindProductIndex(2)), "Orvale Professional");
    EXPECT_EQ(GetProductName(kRunningProductId), "Orvale Professional");
    EXPECT_EQ(GetProductKey(FindProductIndex(2)), "Orvale_Professional");
    for (int row : {-1, kProductCount}) {
        EXPECT_EQ(GetProductNameAt(row), "");
        EXPECT_EQ(GetProductKey(row), "Unknown");
    }
    EXPECT_EQ(GetProductName(9), "");
    EXPECT_EQ(GetProductBundleName(2), "Orvale Professional.app");
}

TEST(ProductTable, TheQueryNamesTheProductPlatformAndRunningVersion) {
    EXPECT_EQ(GetProductQuery(kRunningProductId, "linux6.1.0", "1.2.8"),
              "&product=Orvale_Professional&platform=linux6.1.0&version=1.2.8");
    EXPECT_EQ(GetProductQuery(kRunningProductId, "linux6.1.0", ""), "&product=Orvale_Professional&platform=linux6.1.0");
    // The platform text is percent-encoded. The version appears only for the running product and
    // only when it is not empty.
    EXPECT_EQ(GetProductQuery(3, "linux 6&x", "1.2.8"), "&product=Quorbel_Tintwell&platform=linux%206%26x");
    EXPECT_EQ(GetProductQuery(9, "linux", "1.2.8"), "&product=Unknown&platform=linux");
}

TEST(ProductTable, EveryProductHasOneLocatorAndThisProgramItsEarlierNames) {
    std::set<std::uint32_t> ids;
    // Inserting into a set catches a product with two locators, and the count check below catches
    // a product with none.
    for (int i = 0; i < GetProductConfigLocatorCount(); ++i)
        EXPECT_TRUE(ids.insert(GetProductConfigLocator(i).GetProductId()).second) << "one locator per product";
    EXPECT_EQ(ids.size(), static_cast<size_t>(kProductCount));
    const ProductConfigLocator* locator = FindProductConfigLocator(kRunningProductId);
    ASSERT_NE(locator, nullptr);
    EXPECT_EQ(locator->GetPrimaryName(), "Orvale Professional");
    const wxArrayString names = locator->GetConfigNames();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "Orvale Professional");
    EXPECT_EQ(FindProductConfigLocator(5)->GetConfigNames().size(), 1u);
    EXPECT_EQ(FindProductConfigLocator(9), nullptr);
}

TEST(ProductTable, ResourcesLieInShareBesideTheProgramsFolder) {
    EXPECT_EQ(GetProductFolder(kRunningProductId), "");
    wxFileName expected = wxFileName::DirName(GetApplicationBundlePath().GetPath());
    expected.RemoveLastDir();
    // Resources lie in share/orvale, one folder up from the folder that holds the program; other
    // products have no such folder.
    EXPECT_EQ(GetProductResourceFolder(kRunningProductId), expected.GetPath() + "/share/orvale");
    EXPECT_EQ(GetProductResourceFolder(3), "");
}

}  // namespace
