// The backend prices each product as the store shows it to the player: both read the one product
// catalogue, and a catalogue the backend cannot trust stops it from starting.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "ServerTestSupport.h"
#include "platform/services/LocalStorePurchasingService.h"

using namespace servertest;

TEST(ServerProductsTest, EveryProductIsCountedAtThePriceTheStoreShows) {
    TempDir dir;
    const ServerSettings settings = TestSettings(dir.Path);
    const std::vector<LocalStoreProduct> sold = LocalStoreSettings::DefaultProducts();
    ASSERT_EQ(sold.size(), 15u);
    EXPECT_EQ(settings.Products.size(), sold.size());
    for (const LocalStoreProduct& p : sold) {
        const ServerProduct* counted = settings.FindProduct(p.Id);
        ASSERT_NE(counted, nullptr) << p.Id;
        EXPECT_EQ(counted->PriceCents, std::llround(p.Price * 100.0)) << p.Id;
        EXPECT_EQ(counted->Currency, "USD");
    }
}

TEST(ServerProductsTest, ACatalogueWithAFaultIsASettingsError) {
    TempDir dir;
    const std::string catalogue = dir.Path + "/products.json";
    std::ofstream(catalogue) << R"({"Currency": "USD", "Products": [
        {"Id": "p.a", "Slot": "A", "Type": "Consumable", "Price": 1.5, "Title": "A", "Grant": {"Gems": 1}},
        {"Id": "p.b", "Slot": "B", "Type": "Consumable", "Price": 1.555, "Title": "B", "Grant": {"Gems": 1}}]})";
    std::ofstream(dir.Path + "/settings.json") << R"({"Port": 0, "ProductsFile": "products.json"})";
    ServerSettings settings;
    const std::string error = settings.LoadFile(dir.Path + "/settings.json");
    EXPECT_NE(error.find("Products[1].Price: more than two decimals"), std::string::npos) << error;

    std::ofstream(catalogue, std::ios::trunc) << R"({"Currency": "EUR", "Products": [
        {"Id": "p.a", "Slot": "A", "Type": "Consumable", "Price": 1.5, "Title": "A", "Grant": {"Gems": 1}}]})";
    ServerSettings mended;
    ASSERT_EQ(mended.LoadFile(dir.Path + "/settings.json"), "");
    ASSERT_EQ(mended.Products.size(), 1u);
    EXPECT_EQ(mended.Products[0].PriceCents, 150);
    EXPECT_EQ(mended.Products[0].Currency, "EUR");
}
