// The preferences: the saved list round trip, a list that cannot be read kept
// aside, the cloud stand-in's sync from another writer, and the host's
// location setting.

#include <gtest/gtest.h>

#include "base/Make.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "support/TempDir.h"
#include "weather/City.h"
#include "weather/WeatherLocationManager.h"
#include "weather/WeatherPreferences.h"

namespace {

using weather::City;
using weather::WeatherPreferences;

std::shared_ptr<City> makeCity(const std::string& name,
                               double lat,
                               double lon,
                               const std::string& id) {
    auto city = std::make_shared<City>();
    city->setName(name);
    city->setLatitude(lat);
    city->setLongitude(lon);
    city->setLocationID(id);
    return city;
}

struct SyncRecorder : weather::SynchronizedDefaultsDelegate {
    int cloudChanges = 0;
    int listChanges = 0;
    void ubiquitousDefaultsDidChange() override { ++cloudChanges; }
    void userDefaultsDidChange(const base::Value&) override { ++listChanges; }
};

class WeatherPreferencesTest : public ::testing::Test {
  protected:
    // The process's own runtime folder carries the cross-process posts: moving
    // it here would leave an earlier test's listener behind in the old one.
    void SetUp() override { base::UserDefaults::setSharedDefaultsDirectory(dir / "shared"); }
    void TearDown() override { base::UserDefaults::setSharedDefaultsDirectory({}); }
    std::shared_ptr<WeatherPreferences> open(const std::string& suite) {
        return base::make<WeatherPreferences>(base::make<base::UserDefaults>(suite), dir / "cloud");
    }

    testing_support::TempDir dir;
};

TEST_F(WeatherPreferencesTest, SavedListRoundTripsWithoutTransientCities) {
    auto prefs = open("app-a");
    auto berlin = makeCity("Berlin", 52.52, 13.41, "2950159");
    auto preview = makeCity("Preview", 1, 1, "9");
    preview->setTransient(true);
    auto paris = makeCity("Paris", 48.85, 2.35, "2988507");
    prefs->saveToDiskWithCities({berlin, preview, paris}, 2);

    auto again = open("app-a");
    auto cities = again->loadSavedCities();
    ASSERT_EQ(cities.size(), 2u);
    EXPECT_EQ(cities[0]->name(), "Berlin");
    EXPECT_EQ(cities[1]->locationID(), "2988507");
    EXPECT_EQ(again->loadActiveCity(), 1);  // Paris, after the transient city left
    // The active city was the transient one: the first city.
    prefs->saveToDiskWithCities({berlin, preview, paris}, 1);
    EXPECT_EQ(open("app-a")->loadActiveCity(), 0);
}

TEST_F(WeatherPreferencesTest, UnreadableListIsKeptAsideAndReadsEmpty) {
    auto defaults = base::make<base::UserDefaults>(std::string("app-b"));
    defaults->setObject(base::Value("not a list"), WeatherPreferences::kCitiesKey);
    auto prefs = base::make<WeatherPreferences>(defaults, dir / "cloud");
    EXPECT_TRUE(prefs->loadSavedCities().empty());
    EXPECT_EQ(defaults->objectForKey(WeatherPreferences::kUnreadableCitiesKey),
              base::Value("not a list"));

    // Entries that are not cities are skipped; the rest still load.
    defaults->setObject(
        base::Value::array({makeCity("Berlin", 52.5, 13.4, "1")->dictionaryRepresentation(),
                            base::Value(7), base::Value::dictionary({{"name", "No place"}})}),
        WeatherPreferences::kCitiesKey);
    auto cities = prefs->loadSavedCities();
    ASSERT_EQ(cities.size(), 1u);
    EXPECT_EQ(cities[0]->name(), "Berlin");
    EXPECT_TRUE(defaults->objectForKey(WeatherPreferences::kUnreadableCitiesKey)->isArray());
}

TEST_F(WeatherPreferencesTest, AnotherWritersCloudChangeArrivesAsASync) {
    auto mine = open("app-c");
    auto recorder = std::make_shared<SyncRecorder>();
    mine->setSyncDelegate(recorder);
    auto local = makeCity("Here", 1, 1, "");
    local->setIsLocalWeatherCity(true);
    mine->saveToDiskWithCities({local, makeCity("Berlin", 52.5, 13.4, "1")}, 0);

    // Another device (its own defaults) writes the cloud store.
    auto other = open("app-d");
    other->saveToDiskWithCities(
        {makeCity("Tokyo", 35.7, 139.7, "3"), makeCity("Paris", 48.9, 2.3, "2")}, 0);
    other->saveToUbiquitousStore();

    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return recorder->cloudChanges > 0; }, 5));
    auto cities = mine->loadSavedCities();
    ASSERT_EQ(cities.size(), 3u);
    EXPECT_TRUE(cities[0]->isLocalWeatherCity());  // the local city stays first
    EXPECT_EQ(cities[1]->name(), "Tokyo");
    EXPECT_EQ(cities[2]->name(), "Paris");
    // Its own write and an unchanged file are no sync.
    int before = recorder->cloudChanges;
    mine->saveToUbiquitousStore();
    EXPECT_FALSE(mine->synchronizeUbiquitousStore());
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(recorder->cloudChanges, before);
    EXPECT_EQ(recorder->listChanges, 0);
}

TEST(WeatherLocationManager, HostLocationSettingParsesStrictly) {
    auto fix = weather::WeatherLocationManager::parseLocationSetting("52.52,13.405,30");
    ASSERT_TRUE(fix);
    EXPECT_DOUBLE_EQ(fix->latitude, 52.52);
    EXPECT_DOUBLE_EQ(fix->longitude, 13.405);
    EXPECT_DOUBLE_EQ(fix->horizontalAccuracy, 30);
    EXPECT_TRUE(weather::WeatherLocationManager::parseLocationSetting("-33.9,151.2"));
    for (const char* bad :
         {"", "52.5", "52.5,", "52.5;13.4", "91,0", "0,181", "a,b", "1,2,3,4", "1,2,-5", "nan,1"})
        EXPECT_FALSE(weather::WeatherLocationManager::parseLocationSetting(bad)) << bad;
}

}  // namespace
