// Reading store item dictionaries through the store library's lookup item.
#include <gtest/gtest.h>

#include "PVStoreDataAdditions.h"
#include "VLStoreDataProvider.h"
#include "base/Json.h"

namespace {

// The parse result is dereferenced unchecked, so pass only valid JSON literals.
base::Value parse(const char* json) {
    return *base::parseJSON(json);
}

// A price text needs a first offer whose price is above zero. The tiny price still counts, so
// there is no rounding or tolerance, and a priced second offer does not stand in for a free first
// one. An offers value that is empty, missing or not a list gives no text.
TEST(PVStoreDataAdditions, PriceTextOnlyForAPricedFirstOffer) {
    struct Case {
        const char* item;
        std::optional<std::string> price;
    } cases[] = {
        {R"({"offers": [{"price": 1.99, "priceFormatted": "1,99 €"}]})", "1,99 €"},
        {R"({"offers": [{"price": 0, "priceFormatted": "Free"}]})", std::nullopt},
        {R"({"offers": [{"price": 0.0000001, "priceFormatted": "tiny"}]})", "tiny"},
        {R"({"offers": [{"price": -1, "priceFormatted": "odd"}]})", std::nullopt},
        {R"({"offers": []})", std::nullopt},
        {R"({"offers": "none"})", std::nullopt},
        {R"({})", std::nullopt},
        {R"({"offers": [{"price": 0}, {"price": 3, "priceFormatted": "3"}]})", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pv_priceFormatted(parse(c.item)), c.price) << c.item;
}

TEST(PVStoreDataAdditions, ReadsTheItemsFieldsAndItsArtworkAddresses) {
    // The 7 among the genres checks that entries that are not strings are dropped, and the second
    // artwork checks that the first is the one used.
    auto item = parse(R"({"id": 123, "name": "Stride Log", "bundleId": "com.example.stride",
        "genreNames": ["Health", 7, "Sports"],
        "artwork": [{"url": "https://art.example/a/{w}x{h}.{f}"}, {"url": "https://art.example/b"}],
        "circularArtwork": {"url": "https://art.example/c/{w}.{f}"}})");
    EXPECT_EQ(pv_title(item), "Stride Log");
    EXPECT_EQ(pv_bundleId(item), "com.example.stride");
    EXPECT_EQ(pv_storeID(item), 123);
    // An identifier may also be a string, but the whole string has to be a number: "4x" gives
    // nothing, not 4.
    EXPECT_EQ(pv_storeID(parse(R"({"id": "456"})")), 456);
    EXPECT_EQ(pv_storeID(parse(R"({"id": "4x"})")), std::nullopt);
    EXPECT_EQ(pv_categories(item), (std::vector<std::string>{"Health", "Sports"}));
    // The first artwork, square at the width truncated to whole pixels.
    EXPECT_EQ(pv_bestImageURLForWidth(item, 180.9), "https://art.example/a/180x180.png");
    EXPECT_EQ(pv_bestCircularImageURLForWidth(item, 60), "https://art.example/c/60.png");
    EXPECT_EQ(pv_bestImageURLForWidth(parse("{}"), 60), std::nullopt);

    // Circular artwork: a list (non-dictionaries skipped), one dictionary, or nothing.
    EXPECT_EQ(
        pv_circularArtwork(parse(R"({"circularArtwork": [{"url": "x"}, 3, {"url": "y"}]})")).size(),
        2u);
    EXPECT_EQ(pv_circularArtwork(parse(R"({"circularArtwork": "x"})")).size(), 0u);

    // A missing key reads as not installed. The item is changed on the next line, so this check
    // has to come first.
    EXPECT_FALSE(pv_isInstalled(item));
    item.set(VLAppTableViewCellIsInstalledKey, true);
    EXPECT_TRUE(pv_isInstalled(item));
}

}  // namespace
