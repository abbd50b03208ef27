// The store's small records: key-value defaults, the order of sources per
// type and badge counts, each surviving a reopen.

#include <gtest/gtest.h>

#include <future>

#include "base/Make.h"
#include "health/PVHealthStore.h"
#include "health/PVTypeIdentifiers.h"
#include "support/TempDir.h"

using namespace health;

namespace {

// Each helper wraps one asynchronous store call and waits for its completion, so the tests read as
// plain steps. The callbacks use the local promise by reference, which holds because the helper
// does not return before it is set.
class StoreSettingsTest : public ::testing::Test {
  protected:
    bool setDefault(base::Value value, const std::string& key) {
        std::promise<bool> done;
        store->setDefaultValue(
            std::move(value), key,
            [&](bool success, std::optional<base::Error>) { done.set_value(success); });
        return done.get_future().get();
    }

    // Tells a missing key from a failure: a missing key gives no value and no error, while an
    // error fails the test here.
    std::optional<base::Value> defaultFor(const std::string& key) {
        std::promise<std::optional<base::Value>> done;
        store->getDefaultValueForKey(
            key, [&](std::optional<base::Value> value, std::optional<base::Error> error) {
                EXPECT_FALSE(error);
                done.set_value(std::move(value));
            });
        return done.get_future().get();
    }

    // A type that has had no order set gives an empty list, also without an error.
    std::vector<PVSource> orderFor(const PVObjectTypePtr& type) {
        std::promise<std::vector<PVSource>> done;
        store->orderedSourcesForObjectType(
            type, [&](std::vector<PVSource> sources, std::optional<base::Error> error) {
                EXPECT_FALSE(error);
                done.set_value(std::move(sources));
            });
        return done.get_future().get();
    }

    bool setOrder(std::vector<PVSource> sources, const PVObjectTypePtr& type) {
        std::promise<bool> done;
        store->updateOrderedSources(
            std::move(sources), type,
            [&](bool success, std::optional<base::Error>) { done.set_value(success); });
        return done.get_future().get();
    }

    // The new store is built before the assignment releases the old one, so for a moment both
    // exist over the same folder. Reads after this go through an object that took no part in the
    // earlier writes.
    void reopen() { store = base::make<PVHealthStore>(dir.path()); }

    // Comes before the store, whose initializer uses its path.
    testing_support::TempDir dir;
    std::shared_ptr<PVHealthStore> store = base::make<PVHealthStore>(dir.path());
};

TEST_F(StoreSettingsTest, DefaultsRoundTripEveryKindOfValue) {
    // The data row gives its length of 3 explicitly, because its first byte is zero and a plain C
    // string would end there. The date has a half second, which rounding to whole seconds would
    // lose, and the nested row mixes an integer and a string.
    const std::vector<std::pair<std::string, base::Value>> rows = {
        {"bool", base::Value(true)},
        {"integer", base::Value(int64_t(-42))},
        {"real", base::Value(3.25)},
        {"string", base::Value("Grüße")},
        {"data", base::Value::data(std::string_view("\x00\x01\xff", 3))},
        {"date", base::Value(base::Date(700000000.5))},
        {"nested", base::Value::dictionary(
                       {{"list", base::Value::array({base::Value(1), base::Value("two")})}})},
    };
    for (const auto& [key, value] : rows)
        ASSERT_TRUE(setDefault(value, key)) << key;
    // All rows are written before the one reopen, so keys that overwrote each other would show up
    // as well.
    reopen();
    for (const auto& [key, value] : rows) {
        auto read = defaultFor(key);
        ASSERT_TRUE(read) << key;
        EXPECT_EQ(*read, value) << key;
    }
    EXPECT_FALSE(defaultFor("missing"));
}

// Writing a key again replaces its value. A null value is not stored as such but takes the key
// away, so it reads like one that was not set.
TEST_F(StoreSettingsTest, ADefaultIsReplacedAndANullValueRemovesIt) {
    ASSERT_TRUE(setDefault(base::Value(1), "key"));
    ASSERT_TRUE(setDefault(base::Value(2), "key"));
    EXPECT_EQ(defaultFor("key"), std::optional<base::Value>(base::Value(2)));
    ASSERT_TRUE(setDefault(base::Value(), "key"));
    EXPECT_FALSE(defaultFor("key"));
}

TEST_F(StoreSettingsTest, SourceOrderRoundTripsPerType) {
    auto heartRate = PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierHeartRate);
    auto steps = PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierStepCount);
    const PVSource watch("Watch", "com.quenvar.watch", PVSource::Kind::PairedWatch);
    const PVSource phone("Phone", "com.quenvar.phone", PVSource::Kind::LocalDevice);
    const PVSource app("Runner", "com.example.runner");

    // Checked before the first write, to show that the orders found later come from this test.
    EXPECT_TRUE(orderFor(heartRate).empty());
    ASSERT_TRUE(setOrder({app, watch, phone}, heartRate));
    // A second type gets its own list, so the replacement further down can be seen to leave it
    // alone.
    ASSERT_TRUE(setOrder({phone}, steps));
    reopen();
    auto order = orderFor(heartRate);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], app);
    EXPECT_EQ(order[1], watch);
    // The kind and the display name are checked separately, beside the equality of the sources.
    EXPECT_EQ(order[1]._kind(), PVSource::Kind::PairedWatch);
    EXPECT_EQ(order[2], phone);
    EXPECT_EQ(order[2].name(), "Phone");

    // A new order replaces the old one.
    ASSERT_TRUE(setOrder({phone, app}, heartRate));
    // From three sources to two, with phone moved from last to first: the old list is dropped as a
    // whole and not merged with the new one.
    order = orderFor(heartRate);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], phone);
    EXPECT_EQ(orderFor(steps), std::vector<PVSource>{phone});
}

// A stored zero differs from a count that was not set: the domain set to 3 and then 0 reads 0,
// while domain 8, left alone, reads as no value.
TEST_F(StoreSettingsTest, BadgeCountsArePerDomain) {
    auto setBadge = [&](int64_t count, int64_t domain) {
        std::promise<bool> done;
        store->setBadgeCount(count, domain, [&](bool success, std::optional<base::Error>) {
            done.set_value(success);
        });
        return done.get_future().get();
    };
    auto badge = [&](int64_t domain) {
        std::promise<std::optional<int64_t>> done;
        store->badgeCountForDomain(domain,
                                   [&](std::optional<int64_t> count, std::optional<base::Error>) {
                                       done.set_value(count);
                                   });
        return done.get_future().get();
    };
    ASSERT_TRUE(setBadge(3, PVNotificationsDomainEmergencySOS));
    ASSERT_TRUE(setBadge(1, 7));
    ASSERT_TRUE(setBadge(0, PVNotificationsDomainEmergencySOS));
    reopen();
    EXPECT_EQ(badge(PVNotificationsDomainEmergencySOS), std::optional<int64_t>(0));
    EXPECT_EQ(badge(7), std::optional<int64_t>(1));
    EXPECT_EQ(badge(8), std::nullopt);
}

}  // namespace
