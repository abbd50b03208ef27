// The page view's internal-install diagnostics: the debug overlay (a
// two-finger tap) and its text, the debug notifications, show-location in
// the maps app, and the background-update status on screen.

#include <gtest/gtest.h>

#include <regex>

#include "XEPageCollectionViewController.h"
#include "XEWeatherCityView.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/StringFormat.h"
#include "maps/SoftLinkedMaps.h"
#include "support/CityViewFixture.h"
#include "support/Finger.h"
#include "ui/gestures/TapGestureRecognizer.h"
#include "ui/lists/CollectionView.h"
#include "ui/text/Label.h"
#include "ui/views/Window.h"
#include "weather/City.h"
#include "weather/WeatherConstants.h"
#include "weather/WeatherInternalPreferences.h"
#include "weather/WeatherLocationManager.h"
#include "weatherui/BQXDynamicWeatherBackground.h"
#include "weatherui/BQXWeatherConditionBackgroundView.h"
#include "weatherui/WeatherUIHelpers.h"

namespace {

using weather_testing::CityViewFixture;

// Shows a real page view controller in the fixture's window, sets internal switches, and reads
// back its labels, debug state, log and the file of opened URLs. Tests that need internal features
// call internalInstall() before show(), which builds the cities and hosts the controller. Location
// tests then call locate() and refresh the debug display before reading the text or opening the
// map. lines() splits that text so rows can be checked by index; it keeps empty rows, so the row
// count is the number of newlines plus one.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    // The condition finds the next newline and the step moves past it, so "a\n\nb" gives "a", ""
    // and "b".
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    // Adds what follows the last newline, even when it is empty; an empty text therefore yields
    // one empty row.
    out.push_back(text.substr(start));
    return out;
}

// Owns the page view under test and the cities it shows. The list stays reachable so that a test
// can change a city after show() and read the text again.
class DiagnosticsTest : public CityViewFixture {
  protected:
    void SetUp() override {
        CityViewFixture::SetUp();
        // Set after the base setup and cleared in TearDown, so the test's maps module does not
        // stay in use for later tests.
        maps::SoftLinkedMaps::setLibraryPathForTesting(MAPS_TEST_MODULE_PATH);
    }
    // Takes things down in the reverse order of their use: the window lets go of the controller,
    // the controller is released, and then the background pool is drained. The base teardown comes
    // last because hostWindow belongs to it.
    void TearDown() override {
        if (controller)
            hostWindow->setRootViewController(nullptr);
        controller.reset();
        weatherui::BQXDynamicWeatherBackground::drainPool();
        maps::SoftLinkedMaps::setLibraryPathForTesting(std::nullopt);
        CityViewFixture::TearDown();
    }
    // Writes to the shared internal preferences. The value defaults to true for plain switches,
    // and the simulation settings pass numbers instead.
    void setSwitch(const std::string& key, base::Value value = base::Value(true)) {
        weather::WeatherInternalPreferences::sharedInternalPreferences()->setValue(value, key);
    }
    void internalInstall() {
        setSwitch("InternalInstall");
        setSwitch("kShowInternalWeatherDetails");
    }
    // A page view of Berlin (and the local city when asked) as the window's root.
    void show(bool withLocal = false) {
        auto data = weatherData(2);
        // Has a fraction on purpose: the overlay prints whole degrees, so 1.4 appears as 1.
        data.dewPoint = 1.4;
        auto berlin = cityWith(data, "Berlin");
        berlin->setLatitude(52.52);
        berlin->setLongitude(13.405);
        list = {berlin};
        if (withLocal) {
            auto local = cityWith(data, "Lisbon");
            local->setIsLocalWeatherCity(true);
            // Goes in front, so index 0, made active below, is the local city when there is one
            // and Berlin otherwise.
            list.insert(list.begin(), local);
        }
        controller = base::make<XEPageCollectionViewController>();
        controller->setCities(list);
        controller->setActiveCityIndex(0);
        hostWindow->setRootViewController(controller);
        // Forces layout now, so that views have their frames before fingers touch the window or a
        // test reads positions.
        hostWindow->layoutIfNeeded();
    }
    // Both fingers are down before either lifts, which makes this one two-finger tap and not two
    // single taps. The clock then moves half a second and the run loop drains, so timed gesture
    // work is finished on return.
    void twoFingerTap() {
        testing_support::Finger one(*hostWindow, clock.clock(), {150, 400});
        testing_support::Finger two(*hostWindow, clock.clock(), {240, 400});
        one.lift();
        two.lift();
        clock->advance(0.5);
        base::RunLoop::main().runUntilIdle();
    }
    // A location fix delivered by the location manager.
    void locate(weather::GeoLocation fix) {
        auto manager = weather::WeatherLocationManager::sharedWeatherLocationManager();
        // The position and the permission are in place before tracking starts and the update is
        // forced, so the forced update has a fix to deliver.
        manager->setHostLocation(fix);
        manager->setHostAuthorizationStatus(weather::LocationAuthorizationStatus::AuthorizedAlways);
        manager->setLocationTrackingReady(true, true);
        manager->forceLocationUpdate();
        base::RunLoop::main().runUntilIdle();
    }
    std::string openedURLs() const {
        auto text = base::readFile(base::applicationDataDirectory() / "opened-urls.txt");
        // A file that cannot be read counts as no URL opened, which is the normal state before the
        // first one.
        return text.ok() ? *text : std::string();
    }

    std::shared_ptr<XEPageCollectionViewController> controller;
    std::vector<std::shared_ptr<weather::City>> list;
};

}  // namespace

TEST_F(DiagnosticsTest, ATwoFingerTapTogglesTheOverlayOnInternalInstallsOnly) {
    show();
    twoFingerTap();
    EXPECT_FALSE(controller->debugLabel()) << "not an internal install";
    controller.reset();

    internalInstall();
    show();
    twoFingerTap();
    auto label = controller->debugLabel();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->superview(), controller->view());
    EXPECT_EQ(label->frame(), gfx::Rect(0, 0, 390, 250));
    EXPECT_EQ(label->backgroundColor(), gfx::Color(0.1, 0.1, 0.1, 0.75));
    EXPECT_DOUBLE_EQ(label->font().pointSize(), 9.5);
    EXPECT_EQ(label->numberOfLines(), 0);
    // Eight rows is the overlay without a local city; the local city's rows are covered by a later
    // test.
    EXPECT_EQ(lines(label->text()).size(), 8u);
    EXPECT_EQ(lines(label->text())[0], lines(controller->_debugString())[0]);
    EXPECT_TRUE(logged("updated debug string: #\u20E3 2950159"));
    size_t threeFinger = 0;
    for (const auto& g : controller->view()->gestureRecognizers()) {
        auto tap = std::dynamic_pointer_cast<ui::TapGestureRecognizer>(g);
        // The cast gives null for recognizers of other kinds, and the check before the call keeps
        // those from being dereferenced. Each match adds 1.
        threeFinger += tap && tap->numberOfTouchesRequired() == 3;
    }
    EXPECT_EQ(threeFinger, 1u);

    twoFingerTap();
    EXPECT_FALSE(controller->debugLabel());
    // The test's own pointer keeps the label alive after the controller has dropped it, so its
    // removal from the view can still be checked.
    EXPECT_FALSE(label->superview());
    for (const auto& g : controller->view()->gestureRecognizers()) {
        auto tap = std::dynamic_pointer_cast<ui::TapGestureRecognizer>(g);
        EXPECT_FALSE(tap && tap->numberOfTouchesRequired() == 3) << "the three-finger tap goes too";
    }
}

TEST_F(DiagnosticsTest, TheOverlayTextFollowsItsFormats) {
    show();
    auto text = lines(controller->_debugString());
    ASSERT_EQ(text.size(), 8u) << controller->_debugString();
    // 2026-01-01 00:00 UTC is 01:00 in Berlin; the sun times are the fixture's.
    EXPECT_EQ(text[0], "#\u20E3 2950159\t\u2B06\u27A1 52.5200, 13.4050");
    EXPECT_EQ(text[1], "Condition  26 - " + weatherui::XEConditionsLineStringFromConditionCode(26));
    // Times are printed as plain numbers without a leading zero: 01:00 in Berlin becomes 100, and
    // GMT1 is the city's offset from UTC.
    EXPECT_EQ(text[2], "Observed  100\tCurrent  100\t GMT1\t 815 / 1605");
    // 4.4 °C with 81 % humidity and 12 km/h: no heat index above the temperature, a chill of 2 °C.
    EXPECT_EQ(text[3], "Heat Index \u2600 4\tWind Chill \u26C4 2\tFeels Like  2");
    // Matched literally, spelling and tabs included, so any change to the overlay's wording has to
    // be made here as well.
    EXPECT_EQ(text[4], "Visiblity  20.0\tHumidity \u2668 81\tDew Point  1");
    EXPECT_TRUE(
        std::regex_match(text[5], std::regex(" 12\\.00\t Sun Altitude  -?\\d+\\.\\d{4}\u00B0")))
        << text[5];
    EXPECT_EQ(text[6], list[0]->naturalLanguageDescription());
    EXPECT_EQ(text[7], "Prediciting Rain");

    // A hot and humid afternoon: the heat index rises above the temperature.
    auto hot = weatherData(2);
    // At 32 °C and 70 % humidity the heat index climbs to 40, while the wind chill stays at the
    // temperature itself. Feels Like shows the 38 from the data rather than either of them.
    hot.temperature = 32;
    hot.humidity = 70;
    hot.feelsLike = 38;
    list[0]->applyWeatherData(hot);
    EXPECT_EQ(lines(controller->_debugString())[3],
              "Heat Index \u2600 40\tWind Chill \u26C4 32\tFeels Like  38");
}

TEST_F(DiagnosticsTest, TheLocalCityAddsItsLocationState) {
    internalInstall();
    show(true);
    weather::GeoLocation fix{38.7223, -9.1393, 65, {}};
    locate(fix);
    controller->_updateDebugDisplay();
    base::NotificationCenter::defaultCenter().post(weather::kBeganDataRequestNotification);
    EXPECT_EQ(controller->debugState(), "Requesting Weather...");

    auto text = lines(controller->_debugString());
    // The eight common rows plus eight for the local city, which start with the gesture hint at
    // index 8.
    ASSERT_EQ(text.size(), 16u) << controller->_debugString();
    EXPECT_EQ(text[8], "**2 Finger Tap - Dismiss** **3 Finger Tap - See Location In Cartola**");
    EXPECT_EQ(text[9], "");
    EXPECT_EQ(text[10], "State: Requesting Weather...");
    EXPECT_EQ(text[11], "Used: +38.72230000,-9.13930000 +/-65m @ 01/01/2026, 00:00:00");
    EXPECT_EQ(text[12], "Now: +38.72230000,-9.13930000 +/-65m @ 01/01/2026, 00:00:00");
    EXPECT_EQ(text[13], "");
    EXPECT_EQ(text[14], "Last Update: 01/01/2026, 00:00:00");
    // rfind with position 0 tests for a prefix. The date is fixed by the manual clock, but the
    // time of day is left open.
    EXPECT_EQ(text[15].rfind("Next Update: 01/01/2026, ", 0), 0u) << text[15];

    // With simulation on, the rows Used, Now and the blank after them give way to a single
    // Simulating row. That makes 16 - 2 = 14 rows, and Last Update moves from index 14 to 12.
    setSwitch(weather::WeatherSimulationEnabledKey);
    setSwitch(weather::WeatherSimulationLatitudeKey, base::Value(48.2));
    setSwitch(weather::WeatherSimulationLongitudeKey, base::Value(16.37));
    setSwitch(weather::WeatherSimulationHorizontalAccuracyKey, base::Value(100));
    text = lines(controller->_debugString());
    ASSERT_EQ(text.size(), 14u) << controller->_debugString();
    EXPECT_EQ(text[11], "Simulating: 48.2 16.37 100m");
    EXPECT_EQ(text[12], "Last Update: 01/01/2026, 00:00:00");
}

TEST_F(DiagnosticsTest, ShowLocationOpensTheDebugLocationInMaps) {
    internalInstall();
    show(true);
    // A fix of 0, 0 is delivered like any other, but it must not open the map.
    locate({0, 0, 10, {}});
    controller->_updateDebugDisplay();
    controller->_showLocation();
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(openedURLs(), "") << "0, 0 is no location";

    locate({38.7223, -9.1393, 65, {}});
    controller->_updateDebugDisplay();
    controller->_showLocation();
    base::RunLoop::main().runUntilIdle();
    // Compares the whole file, so it also proves that the earlier attempt at 0, 0 wrote nothing.
    EXPECT_EQ(openedURLs(), "geo:38.72230000,-9.13930000\n");
}

TEST_F(DiagnosticsTest, DebugNotificationsReachThePageViewWhenTheirSwitchIsOn) {
    internalInstall();
    setSwitch("EasyConditionToggling");
    setSwitch("ScrollHourlySunHeight");
    show();
    auto& centre = base::NotificationCenter::defaultCenter();
    struct Row {
        const char* name;
        const char* state;
    } rows[] = {{weather::kBeganTrackingLocationNotification, "Locating..."},
                {weather::kBeganDataRequestNotification, "Requesting Weather..."},
                {weather::kRestStateNotification, "Done"}};
    for (const Row& row : rows) {
        centre.post(row.name);
        EXPECT_EQ(controller->debugState(), row.state) << row.name;
    }

    // The first step lands on the night form of condition 0, the second on its day form, and going
    // back returns to night. Only the start of the text is compared.
    centre.post(kXEDebugNextQuilletCondition);
    EXPECT_EQ(controller->descriptionLabel()->text().rfind("(Night) 0 ", 0), 0u)
        << controller->descriptionLabel()->text();
    centre.post(kXEDebugNextQuilletCondition);
    EXPECT_EQ(controller->descriptionLabel()->text().rfind("0 ", 0), 0u);
    centre.post(kXEDebugPreviousQuilletCondition);
    EXPECT_EQ(controller->descriptionLabel()->text().rfind("(Night) 0 ", 0), 0u);

    // The value travels as a shared double. An input of 0.25 comes out as an override of -10, so
    // the page view converts the number rather than passing it through.
    centre.post(kXEDebugUpdateBackgroundSunHeight, std::make_shared<double>(0.25));
    EXPECT_DOUBLE_EQ(
        controller->conditionBackgroundView()->background()->condition()->sunHeightOverride(), -10);
}

TEST_F(DiagnosticsTest, TheBackgroundUpdateStatusShowsWithExpandedLogging) {
    internalInstall();
    show();
    // Status 0 is reported as new data found. The log line appears either way; the label needs the
    // switch.
    controller->updatePivraDebugMessage(0, std::nullopt, std::nullopt);
    EXPECT_EQ(controller->conditionLabel()->text(), "") << "without the switch it only logs";
    EXPECT_TRUE(logged("Pivra Debug status: Found New Data"));

    setSwitch("ExpandedPivraLogging", base::Value(false));  // present is enough
    // Status 2 reads as Failed. The first optional error adds the userCitiesUpdateError row, and
    // the empty second one adds no row at all.
    controller->updatePivraDebugMessage(
        2,
        base::Error("WeatherErrorDomain", 3,
                    {{base::Error::kDescriptionKey, "The service did not answer."}}),
        std::nullopt);
    auto label = controller->conditionLabel();
    EXPECT_EQ(label->text(),
              "Background Update: Failed\nuserCitiesUpdateError: The service did not answer.");
    EXPECT_EQ(label->frame(), gfx::Rect(15, 15, 290, 75));
    EXPECT_EQ(label->textColor(), gfx::Color::red());
    // The last subview lies in front of its siblings, so the message is not hidden by the page
    // content.
    EXPECT_EQ(controller->view()->subviews().back(), label);
}
