/*
 * Guards the built-in string tables against formats whose placeholders disagree with what callers
 * supply, and against keys the display catalogue uses but the table lacks. The expected argument
 * count is worked out from the key alone, then compared with what the text addresses. Joining and
 * lookup are checked for the quiet cases: too few components, an unknown key, an unknown table.
 */
#include <gtest/gtest.h>

#include <regex>

#include "healthui/PVAttributedStrings.h"
#include "healthui/PVDisplayCatalogue.h"
#include "healthui/PVLocalizedStrings.h"

namespace healthui {
namespace {

// How many arguments the callers pass to a key's format.
int argumentsFor(const std::string& key) {
    if (key == "SLEEP_SHOW_ALL_DATA_FORMAT")  // duration, start time, end time
        return 3;
    // Has to come before the suffix test below, which this key also matches and which would give
    // 5.
    if (key == "TIME_PERIOD_VALUE_FORMAT_STRING")
        return 7;
    // The length test keeps size() - 20 from wrapping around on shorter keys; 20 is the length of
    // the suffix.
    if (key.size() > 20 && key.compare(key.size() - 20, 20, "_VALUE_FORMAT_STRING") == 0)
        return 5;
    // Keys name their placeholders: "VALUE_UNIT_FORMAT %@ %@" takes two.
    int count = 0;
    // Written as i + 1 < size() so that the next character can be read and an empty key doesn't
    // underflow.
    for (size_t i = 0; i + 1 < key.size(); ++i) {
        if (key[i] == '%' && key[i + 1] != '%')
            ++count;
    }
    return count;
}

TEST(PVStringTables, EveryFormatAddressesExactlyTheArgumentsItsCallersPass) {
    int formats = 0;
    for (const auto& name : PVBuiltInStringTableNames()) {
        const auto* table = PVBuiltInStringTable(name);
        ASSERT_NE(table, nullptr);
        for (const auto& [key, text] : *table) {
            SCOPED_TRACE(name + ": " + key);
            // Unit names are shown as they are, never used as formats ("%").
            if (key.rfind("UNIT_", 0) == 0)
                continue;
            const int expected = argumentsFor(key);
            bool other = false;
            const int highest = PVFormatHighestPosition(text, &other);
            if (key.find("%d") != std::string::npos || key.find("%zd") != std::string::npos) {
                // Integer formats go through the printf rules; the text must use the same one.
                EXPECT_NE(text.find("%d"), std::string::npos);
                ++formats;
                continue;
            }
            EXPECT_FALSE(other) << text;
            // The highest position alone misses gaps: "%1$@ %3$@" reaches 3 without using 2, which
            // the loop below catches.
            EXPECT_EQ(highest, expected) << text;
            if (expected == 0)
                continue;
            ++formats;
            // Every position is used: a component left out would vanish.
            for (int position = 1; position <= expected; ++position) {
                const bool positional =
                    text.find("%" + std::to_string(position) + "$@") != std::string::npos;
                // Unnumbered placeholders are taken in order, so the match on the highest position
                // already covers each of them.
                const bool sequential = text.find("%@") != std::string::npos;
                EXPECT_TRUE(positional || sequential) << position << " in " << text;
            }
        }
    }
    // Keeps the test from passing on empty tables or when nearly all keys are skipped.
    EXPECT_GE(formats, 8);
}

TEST(PVStringTables, JoinsNeverReadPastTheirComponents) {
    std::vector<base::AttributedString> two = {base::AttributedString("5"),
                                               base::AttributedString("km")};
    struct Row {
        const char* format;
        const char* expected;
    };
    // Positions beyond the two components become empty text while the literal characters around
    // them stay, as in "5 / km / "; "%%" yields one percent sign.
    const Row rows[] = {
        {"%1$@ %2$@", "5 km"},
        {"%2$@ %1$@", "km 5"},
        {"%1$@%2$@%3$@%4$@%5$@", "5km"},
        {"%@ / %@ / %@", "5 / km / "},
        {"100%% %1$@", "100% 5"},
        {"%7$@", ""},
        {"plain", "plain"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.format);
        EXPECT_EQ(PVUIJoinAttributedStringsWithFormat(two, row.format).string(), row.expected);
    }
}

TEST(PVStringTables, CatalogueKeysHaveEnglishTexts) {
    const auto& catalogue = PVDisplayCatalogue::shared();
    for (const auto& type : catalogue.displayTypes) {
        const auto& record = type->record();
        SCOPED_TRACE(record.identifier);
        // Asks for the key rather than the text, since a lookup that misses returns the key and
        // would look like a text.
        EXPECT_TRUE(PVStringTableHasKey(PVCorlithStringsTableName, record.nameKey));
        EXPECT_TRUE(PVStringTableHasKey(PVCorlithStringsTableName, record.keywordsKey));
        for (const auto& [value, key] : record.enumeratedValueLabelKeys)
            EXPECT_TRUE(PVStringTableHasKey(PVCorlithStringsTableName, key)) << key;
        for (const auto& [unit, key] : record.unitNameKeyOverrides)
            EXPECT_TRUE(PVStringTableHasKey(PVCorlithStringsTableName, key)) << key;
        for (const auto& unit : type->availableUnits())
            EXPECT_TRUE(
                PVStringTableHasKey(PVCorlithStringsTableName, "UNIT_SHORT_" + unit.unitString()))
                << unit.unitString();
    }
    for (const auto& category : catalogue.categories)
        EXPECT_NE(category->displayName(), "CATEGORY_" + category->categoryName());
}

TEST(PVStringTables, MissingKeysShowTheKeyOrTheDefault) {
    EXPECT_EQ(PVCorlithLocalizedString("HOURS_MEDIUM"), "hr");
    EXPECT_EQ(PVCorlithLocalizedString("NO_SUCH_KEY"), "NO_SUCH_KEY");
    EXPECT_EQ(PVLocalizedStringFromTable("NO_SUCH_KEY", PVCorlithStringsTableName, "fallback"),
              "fallback");
    // The key exists, as the first check shows, but an unknown table still yields the key.
    EXPECT_EQ(PVLocalizedStringFromTable("HOURS_MEDIUM", "No-Such-Table"), "HOURS_MEDIUM");
    EXPECT_EQ(PVVessraLocalizedString("HEART_RATE"), "Heart Rate");
    EXPECT_EQ(
        PVLocalizedStringFromTable("SPLASH_SCREEN_TITLE_VORREL", PVVorrelStringsTableName).empty(),
        false);
}

}  // namespace
}  // namespace healthui
