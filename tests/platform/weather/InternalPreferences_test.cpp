// Internal switches: the shared domain's values, and the ones a run of an
// internal install turns on through $SUITE_WEATHER_INTERNAL_SWITCHES.

#include <gtest/gtest.h>

#include <cstdlib>

#include "base/UserDefaults.h"
#include "support/TempDir.h"
#include "weather/WeatherInternalPreferences.h"

namespace {

// One preferences object is asked again as the environment changes around it, with the shared
// defaults kept in a temp directory. Named switches count only while the internal install variable
// is set too, and the object must notice that variable after it was obtained. TearDown clears both
// variables and the directory because they are process-wide.
class InternalPreferencesTest : public ::testing::Test {
  protected:
    void SetUp() override { base::UserDefaults::setSharedDefaultsDirectory(dir.path()); }
    void TearDown() override {
        unsetenv("SUITE_WEATHER_INTERNAL");
        unsetenv("SUITE_WEATHER_INTERNAL_SWITCHES");
        base::UserDefaults::setSharedDefaultsDirectory({});
    }
    testing_support::TempDir dir;
};

}  // namespace

TEST_F(InternalPreferencesTest, ARunTurnsOnTheSwitchesItNamesOnInternalInstallsOnly) {
    auto prefs = weather::WeatherInternalPreferences::sharedInternalPreferences();
    setenv("SUITE_WEATHER_INTERNAL_SWITCHES", "EasyConditionToggling,kShowInternalWeatherDetails",
           1);
    EXPECT_FALSE(prefs->boolForKey("kShowInternalWeatherDetails")) << "not an internal install";

    setenv("SUITE_WEATHER_INTERNAL", "1", 1);
    // "EasyCondition" is the start of a listed name and must stay off, so names match whole; the
    // empty key matches nothing.
    struct Row {
        const char* key;
        bool on;
    } rows[] = {{"kShowInternalWeatherDetails", true},
                {"EasyConditionToggling", true},
                {"EasyCondition", false},
                {"ScrollHourlySunHeight", false},
                {"", false}};
    for (const Row& row : rows) {
        EXPECT_EQ(prefs->boolForKey(row.key), row.on) << row.key;
        // A switch that is off has no value at all, rather than a stored false.
        EXPECT_EQ(prefs->valueForKey(row.key).has_value(), row.on) << row.key;
    }

    // This key is missing from the variable, so only the stored value can turn it on.
    prefs->setValue(base::Value(true), "ScrollHourlySunHeight");
    EXPECT_TRUE(prefs->boolForKey("ScrollHourlySunHeight")) << "the domain's values still count";
}
