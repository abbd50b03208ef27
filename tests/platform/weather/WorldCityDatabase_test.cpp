// The offline world-city list: names from the installed tzdata and ICU,
// matching that ignores case and accents, typed wildcards taken literally,
// localised names, and a small fixture of tables to show the parsing; and
// the country setting that decides whether the city search uses it.

#include <gtest/gtest.h>

#include <fstream>

#include "base/Make.h"
#include "base/UserDefaults.h"
#include "support/TempDir.h"
#include "weather/CountryConfiguration.h"
#include "weather/WorldCityDatabase.h"

namespace {

using weather::OfflineCity;
using weather::WorldCityDatabase;

// Reduces cities to their display strings, so a test can look for one by its text alone.
std::vector<std::string> names(const std::vector<OfflineCity>& cities) {
    std::vector<std::string> out;
    for (const auto& c : cities)
        out.push_back(c.displayNameWithCountry);
    return out;
}

}  // namespace

TEST(WorldCityDatabase, FindsInstalledCitiesIgnoringCaseAndAccents) {
    WorldCityDatabase db("/usr/share/zoneinfo", "en_US");
    // The list comes from the machine's own tzdata, so only a lower bound is checked; the exact
    // number can differ between systems.
    EXPECT_GT(db.cityCount(), 250u);
    auto zurich = db.citiesMatching("zurich");
    ASSERT_EQ(zurich.size(), 1u);
    EXPECT_EQ(zurich[0].name, "Zurich");
    EXPECT_EQ(zurich[0].countryName, "Switzerland");
    EXPECT_EQ(zurich[0].displayNameWithCountry, "Zurich, Switzerland");
    EXPECT_EQ(zurich[0].timeZoneName, "Europe/Zurich");
    EXPECT_EQ(zurich[0].localeCode, "CH");
    EXPECT_NEAR(zurich[0].latitude, 47.38, 0.01);
    EXPECT_NEAR(zurich[0].longitude, 8.53, 0.01);
    // Capitals, an accent and an unfinished word together: the typed text and the names are folded
    // alike, so ZÜR still finds Zurich.
    EXPECT_EQ(db.citiesMatching("ZÜR").size(), 1u);
    // In German the name has its accent; plain letters still find it.
    WorldCityDatabase german("/usr/share/zoneinfo", "de_DE");
    auto zuerich = german.citiesMatching("zurich");
    ASSERT_EQ(zuerich.size(), 1u);
    EXPECT_EQ(zuerich[0].name, "Zürich");

    // A word of the name counts; results come in name order.
    auto york = names(db.citiesMatching("york"));
    EXPECT_NE(std::find(york.begin(), york.end(), "New York, United States"), york.end());
    auto san = db.citiesMatching("san");
    // Makes sure that the loop below has neighbours to compare; with one result or none it would
    // pass without checking anything.
    ASSERT_GT(san.size(), 3u);
    for (size_t i = 1; i < san.size(); ++i)
        EXPECT_LE(WorldCityDatabase::foldForSearch(san[i - 1].name),
                  WorldCityDatabase::foldForSearch(san[i].name));
}

TEST(WorldCityDatabase, TypedTextIsMatchedLiterally) {
    WorldCityDatabase db("/usr/share/zoneinfo", "en_US");
    // In an SQL LIKE pattern % and _ are wildcards, so zu_ich would find Zurich and % every city
    // if they were not taken literally. Empty text finds nothing rather than everything.
    const char* cases[] = {"", "%", "_", "z%", "\\", "'; DROP TABLE city; --", "zu_ich"};
    for (const char* text : cases)
        EXPECT_TRUE(db.citiesMatching(text).empty()) << text;
    EXPECT_EQ(db.citiesMatching("zurich").size(), 1u) << "still searchable afterwards";
    // Over-long text is cut to the limit rather than refused.
    EXPECT_EQ(db.citiesMatching("zurich" + std::string(400, 'x')).size(), 0u);
    EXPECT_EQ(db.citiesMatching(std::string("zurich")).size(), 1u);
}

TEST(WorldCityDatabase, NamesFollowTheLocale) {
    WorldCityDatabase german("/usr/share/zoneinfo", "de_DE");
    auto vienna = german.citiesMatching("wien");
    ASSERT_EQ(vienna.size(), 1u);
    EXPECT_EQ(vienna[0].displayNameWithCountry, "Wien, Österreich");
    // A database knows its cities by the names of its own locale, so the English name finds
    // nothing in the German one.
    EXPECT_TRUE(german.citiesMatching("vienna").empty());
}

TEST(WorldCityDatabase, ReadsBothCoordinateFormsAndSkipsBrokenRows) {
    testing_support::TempDir dir;
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the database reads it.
    std::ofstream(dir / "zone1970.tab") << "# comment\n"
                                           "XX\t+4723+00832\tEtc/Test_Town\n"
                                           "XX,YY\t-334052+1511236\tEtc/Other_Place\tcomment\n"
                                           "XX\tnonsense\tEtc/Broken\n"
                                           "short row\n";
    std::ofstream(dir / "iso3166.tab") << "XX\tTestland\n";
    WorldCityDatabase db(dir.path(), "en_US");
    // Of five lines two are cities: the comment, the row with unreadable coordinates and the short
    // row are passed over without spoiling the rest.
    EXPECT_EQ(db.cityCount(), 2u);
    auto town = db.citiesMatching("test");
    ASSERT_EQ(town.size(), 1u);
    // The name is the last part of the zone, with its underscore turned into a space.
    EXPECT_EQ(town[0].name, "Test Town");
    // The short form is degrees and minutes: +4723 is 47 degrees 23 minutes, about 47.383, and
    // +00832 is 8 degrees 32 minutes, about 8.533.
    EXPECT_NEAR(town[0].latitude, 47 + 23 / 60.0, 1e-4);
    EXPECT_NEAR(town[0].longitude, 8 + 32 / 60.0, 1e-4);
    auto other = db.citiesMatching("place");
    ASSERT_EQ(other.size(), 1u);
    // A row may list several countries; the first, XX of XX,YY, is the one used.
    EXPECT_EQ(other[0].localeCode, "XX");
    // The long form adds seconds. The sign covers the whole sum, so -334052 is -(33 + 40/60 +
    // 52/3600), about -33.681, and not -33 plus the minutes.
    EXPECT_NEAR(other[0].latitude, -(33 + 40 / 60.0 + 52 / 3600.0), 1e-4);
    EXPECT_NEAR(other[0].longitude, 151 + 12 / 60.0 + 36 / 3600.0, 1e-4);
}

TEST(CountryConfiguration, GlobalSearchIsOnUnlessTheSharedDefaultsSayOtherwise) {
    testing_support::TempDir dir;
    base::UserDefaults::setSharedDefaultsDirectory(dir.path());
    // The new directory holds no setting yet, so this reads the built-in default.
    EXPECT_TRUE(weather::SupportsGlobalSearchInWeather());
    {
        auto defaults = base::make<base::UserDefaults>(weather::kCountryConfigurationSuite);
        defaults->setBool(false, weather::kSupportsGlobalSearchInWeather);
        // The value has to be written out here, because the check below reads it without using
        // this object.
        ASSERT_TRUE(defaults->synchronize());
    }
    EXPECT_FALSE(weather::SupportsGlobalSearchInWeather());
    // The directory setting is process-wide and would otherwise still point at this test's
    // temporary folder.
    base::UserDefaults::setSharedDefaultsDirectory({});
}
