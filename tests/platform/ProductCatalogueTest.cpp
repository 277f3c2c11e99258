// The product catalogue file: the shipped one reads whole, and each kind of fault is named and leaves
// only its product out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/LocalStorePurchasingService.h"
#include "platform/services/ProductCatalogue.h"

namespace {
std::string Catalogue(const std::string& products) {
    return R"({"Currency": "USD", "Products": [)" + products + "]}";
}
const char* GOOD =
    R"({"Id": "p.good", "Slot": "Good", "Type": "Consumable", "Price": 0.99, "Title": "Good", "Grant": {"Gems": 5}})";
}  // namespace

TEST(ProductCatalogueTest, TheShippedCatalogueIsWholeAndIsWhatTheStoreStandInSells) {
    const ProductCatalogue& shipped = ProductCatalogue::Shipped();
    ASSERT_EQ(shipped.Products.size(), 15u);
    EXPECT_EQ(shipped.Currency, "USD");
    int registered = 0;
    for (const CatalogueProduct& p : shipped.Products) registered += p.Registered ? 1 : 0;
    EXPECT_EQ(registered, 14);  // the remove-ads product is known, never offered

    const std::vector<LocalStoreProduct> sold = LocalStoreSettings::DefaultProducts();
    ASSERT_EQ(sold.size(), shipped.Products.size());
    for (std::size_t i = 0; i < sold.size(); ++i) {
        EXPECT_EQ(sold[i].Id, shipped.Products[i].Id);
        EXPECT_DOUBLE_EQ(sold[i].Price * 100.0, static_cast<double>(shipped.Products[i].PriceCents));
    }
    const CatalogueProduct* pack = shipped.FindSlot("StarterPack");
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->PriceCents, 199);
    EXPECT_EQ(pack->Owns, "StarterPack");
    EXPECT_EQ(pack->Gems, 150);
    EXPECT_EQ(pack->Type, StoreProductType::NonConsumable);
}

TEST(ProductCatalogueTest, EachFaultIsNamedAndLeavesOnlyItsProductOut) {
    struct Case {
        const char* Product;
        const char* Problem;
    };
    const Case cases[] = {
        {R"({"Slot": "A", "Type": "Consumable", "Price": 1, "Title": "A", "Grant": {"Gems": 1}})",
         "Id: missing"},
        {R"({"Id": "p.a\u0000b", "Slot": "A", "Type": "Consumable", "Price": 1, "Title": "A", "Grant": {"Gems": 1}})",
         "Id: not a plain text"},
        {R"({"Id": "p.a", "Slot": "A", "Type": "Subscription", "Price": 1, "Title": "A", "Grant": {"Gems": 1}})",
         "Type: not Consumable or NonConsumable"},
        {R"({"Id": "p.a", "Slot": "A", "Type": "Consumable", "Price": -1, "Title": "A", "Grant": {"Gems": 1}})",
         "Price: not between 0 and 1000"},
        {R"({"Id": "p.a", "Slot": "A", "Type": "Consumable", "Price": 1.005, "Title": "A", "Grant": {"Gems": 1}})",
         "Price: more than two decimals"},
        {R"({"Id": "p.a", "Slot": "A", "Type": "Consumable", "Price": "1", "Title": "A", "Grant": {"Gems": 1}})",
         "Price: missing or not a number"},
        {R"({"Id": "p.a", "Slot": "A", "Type": "Consumable", "Price": 1, "Title": "A", "Grant": {"Gems": -3}})",
         "Grant.Gems: not a whole number"},
        {R"({"Id": "p.a", "Slot": "A", "Type": "Consumable", "Price": 1, "Title": "A", "Grant": {"Crowns": 3}})",
         "Grant.Crowns: unknown"},
        {R"({"Id": "p.a", "Slot": "A", "Type": "Consumable", "Price": 1, "Title": "A", "Grant": {}})",
         "Grant: a consumable that pays nothing"},
        {R"({"Id": "p.a", "Slot": "A", "Type": "Consumable", "Price": 1, "Title": "A", "Grant": {"Owns": "X", "Gems": 1}})",
         "Grant.Owns: a consumable cannot be owned"},
        {R"({"Id": "p.a", "Slot": "A", "Type": "NonConsumable", "Price": 1, "Title": "A", "Grant": {"Gems": 1}})",
         "Grant.Owns: a non-consumable must set an owned flag"},
        {R"({"Id": "p.good", "Slot": "A", "Type": "Consumable", "Price": 1, "Title": "A", "Grant": {"Gems": 1}})",
         "Id: p.good is listed twice"},
        {R"({"Id": "p.a", "Slot": "Good", "Type": "Consumable", "Price": 1, "Title": "A", "Grant": {"Gems": 1}})",
         "Slot: Good is listed twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Product);
        ProductCatalogue catalogue;
        std::vector<std::string> problems;
        ASSERT_TRUE(ProductCatalogue::Parse(Catalogue(std::string(GOOD) + ", " + c.Product), "test",
                                            catalogue, problems));
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(std::string("test: Products[1].") + c.Problem), std::string::npos)
            << problems[0];
        ASSERT_EQ(catalogue.Products.size(), 1u);
        EXPECT_EQ(catalogue.Products[0].Id, "p.good");
    }
}

TEST(ProductCatalogueTest, AFileWithNothingUsableIsRefusedWhole) {
    for (const char* text : {"", "[]", R"({"Currency": "USD"})", R"({"Currency": "USD", "Products": []})",
                             R"({"Currency": "USD", "Products": [{"Id": 5}]})"}) {
        SCOPED_TRACE(text);
        ProductCatalogue catalogue;
        catalogue.Products.push_back({});
        std::vector<std::string> problems;
        EXPECT_FALSE(ProductCatalogue::Parse(text, "test", catalogue, problems));
        EXPECT_FALSE(problems.empty());
        EXPECT_EQ(catalogue.Products.size(), 1u);  // left as it was
    }
    ProductCatalogue catalogue;
    std::vector<std::string> problems;
    EXPECT_TRUE(ProductCatalogue::Parse(R"({"Currency": "usd", "Products": [)" + std::string(GOOD) + "]}",
                                        "test", catalogue, problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Currency"), std::string::npos);
}
