/*
 * Checks that default-constructed identifiers are random version 4 values, that text converts to
 * bytes and back, and that ordering and hashing let them serve as keys in set and unordered_set.
 */
#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

#include "base/UUID.h"

namespace {

using base::UUID;

TEST(UUID, RandomIdentifiersAreVersion4AndDistinct) {
    std::unordered_set<UUID> seen;
    for (int i = 0; i < 1000; ++i) {
        UUID uuid;
        // The upper half of byte 6 holds the version, and the top two bits of byte 8 hold the
        // variant, binary 10, which is 2 after the shift.
        EXPECT_EQ(uuid.bytes()[6] >> 4, 4);
        EXPECT_EQ(uuid.bytes()[8] >> 6, 2);
        EXPECT_TRUE(seen.insert(uuid).second);
    }
}

TEST(UUID, TextIsUpperCaseAndRoundTrips) {
    // Lower-case input is accepted although output is upper case.
    auto uuid = UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(uuid);
    EXPECT_EQ(uuid->uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(uuid->bytes()[0], 0xE6);
    EXPECT_EQ(uuid->bytes()[15], 0x5F);
    UUID random;
    EXPECT_EQ(UUID::fromString(random.uuidString()), random);
}

TEST(UUID, RejectsMalformedText) {
    const char* cases[] = {
        "",
        "E621E1F8C36C495A93FC0C247A3E6E5F",
        "E621E1F8-C36C-495A-93FC-0C247A3E6E5",
        "E621E1F8-C36C-495A-93FC-0C247A3E6E5FF",
        "E621E1F8-C36C-495A-93FC_0C247A3E6E5F",
        "E621E1F-8C36C-495A-93FC-0C247A3E6E5F",
        "G621E1F8-C36C-495A-93FC-0C247A3E6E5F",
        "{E621E1F8-C36C-495A-93FC-0C247A3E6E5}",
        "E621E1F8-C36C-495A-93FC-0C247A3E6E\xC3\xA9",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(UUID::fromString(text).has_value());
    }
}

TEST(UUID, OrdersByBytes) {
    // Only the first and last bytes differ, and they disagree about the order, so this passes only
    // if the first byte weighs more.
    auto low = *UUID::fromString("00000000-0000-0000-0000-000000000001");
    auto high = *UUID::fromString("10000000-0000-0000-0000-000000000000");
    EXPECT_LT(low, high);
    EXPECT_NE(low, high);
    std::set<UUID> ordered{high, low};
    EXPECT_EQ(*ordered.begin(), low);
}

}  // namespace
