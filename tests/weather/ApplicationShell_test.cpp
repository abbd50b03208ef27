// The application object with a container: quick actions, background fetch
// results, launch URLs, quick-action and user-activity input of the wrong
// shape, cloud changes with no active city, and a city that a second process
// adds while this one adds its own.

#include <gtest/gtest.h>

#include <cstdlib>

#include "Application.h"
#include "XECityPickerViewController.h"
#include "XEContainerViewController.h"
#include "XEPageCollectionViewController.h"
#include "base/CrossProcessNotification.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "support/ChildProcess.h"
#include "support/WeatherAppFixture.h"
#include "ui/app/ShortcutItem.h"
#include "ui/app/UserActivity.h"
#include "ui/views/Window.h"
#include "weather/City.h"
#include "weather/KFLocation.h"
#include "weather/WeatherConstants.h"
#include "weather/WeatherLocationManager.h"
#include "weather/WeatherPreferences.h"

namespace {

using weather_testing::WeatherAppFixture;

// Adds to the weather fixture an application object wrapped around the fixture's container. The
// helpers work on the `app` that makeApp() stores, so a test saves its cities, calls
// launchContainer(), then makeApp(), and only then asks for quick actions or a fetch.
class ApplicationShell : public WeatherAppFixture {
  public:
    // Hands over the container as it is at this moment, so launchContainer() has to come first.
    // Calling it again replaces the stored application.
    std::shared_ptr<Application> makeApp() {
        app = base::make<Application>();
        app->setContainerViewController(container);
        return app;
    }
    // Flattens each quick action to "type:title", or to the bare type when the title is empty, so
    // that one vector comparison checks number, order, type and title together.
    std::vector<std::string> shortcutTypes() const {
        std::vector<std::string> result;
        for (const auto& item : app->shortcutItems())
            result.push_back(item.type() +
                             (item.localizedTitle().empty() ? "" : ":" + item.localizedTitle()));
        return result;
    }
    // Gives the shared location manager a fixed position in Berlin, the permission and the ready
    // state, so local weather can update without a real location service. The manager is shared,
    // so a test that goes on to other cases has to undo this.
    void authorizeLocation() {
        auto manager = weather::WeatherLocationManager::sharedWeatherLocationManager();
        manager->setHostLocation(weather::GeoLocation{52.52437, 13.41053, 30, {}});
        manager->setHostAuthorizationStatus(
            weather::LocationAuthorizationStatus::AuthorizedWhenInUse);
        manager->setLocationTrackingReady(true, false, false);
    }
    // Turns the callback of performFetch into a return value by running the main loop until the
    // result arrives, then drains what is still queued. If no result comes, the expectation fails,
    // so the NoData fallback cannot pass for a real answer.
    ui::BackgroundFetchResult fetch() {
        std::optional<ui::BackgroundFetchResult> result;
        app->performFetch(*app, [&](ui::BackgroundFetchResult r) { result = r; });
        EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return result.has_value(); }, 15));
        base::RunLoop::main().runUntilIdle();
        return result.value_or(ui::BackgroundFetchResult::NoData);
    }

    // Null until makeApp() has run.
    std::shared_ptr<Application> app;
};

// Four cities are saved but Tokyo gets no action: after the current location come the first two
// other cities, then Add City.
TEST_F(ApplicationShell, QuickActionsFollowTheListAndLocalWeather) {
    auto local = localCity("Lisbon");
    preferences()->setLocalWeatherCity(local);
    preferences()->setLocalWeatherEnabled(true);
    saveCities({local, place("Berlin"), place("Paris"), place("Tokyo")}, 0);
    launchContainer();
    makeApp()->_updateShortcutItems();
    EXPECT_EQ(shortcutTypes(),
              (std::vector<std::string>{std::string(XEShortcutItemTypeCurrentLocation) + ":Lisbon",
                                        std::string(XEShortcutItemTypeShowCity) + ":Berlin",
                                        std::string(XEShortcutItemTypeShowCity) + ":Paris",
                                        std::string(XEShortcutItemTypeAddCity) + ":Add City"}));
    // Entry 1 is Berlin. Its URL carries the location ID, in the same form that _handleOpenURL
    // accepts in the next test.
    EXPECT_EQ(app->shortcutItems()[1].userInfo()[XEShortcutItemUserInfoURLKey].asString(),
              "weather://city?id=2950159");

    // A saved city named like the local city is skipped.
    container->cities()[1]->setName("Lisbon");
    app->_updateShortcutItems();
    // Berlin now bears the local city's name and drops out, so Paris moves up and Tokyo takes the
    // freed second place.
    EXPECT_EQ(app->shortcutItems()[1].localizedTitle(), "Paris");
    EXPECT_EQ(app->shortcutItems()[2].localizedTitle(), "Tokyo");

    // The name has to be put back first, or the list expected below would start with Lisbon.
    container->cities()[1]->setName("Berlin");
    preferences()->setLocalWeatherEnabled(false);
    app->_updateShortcutItems();
    // Switching local weather off does not make room for a third city: Tokyo is still left out.
    EXPECT_EQ(shortcutTypes(),
              (std::vector<std::string>{std::string(XEShortcutItemTypeShowCity) + ":Berlin",
                                        std::string(XEShortcutItemTypeShowCity) + ":Paris",
                                        std::string(XEShortcutItemTypeAddCity) + ":Add City"}));
}

TEST_F(ApplicationShell, QuickActionsAndURLsOfTheWrongShapeAreRefused) {
    // Berlin starts as the active city, so finding Paris active after the cases shows that the
    // accepted action took effect.
    saveCities({place("Berlin"), place("Paris")}, 0);
    launchContainer();
    settle();
    makeApp();
    auto item = [](const char* type, base::Value info) {
        return ui::ShortcutItem(type, "x", std::nullopt, std::nullopt, std::move(info));
    };
    struct Case {
        const char* name;
        ui::ShortcutItem item;
        bool handled;
    };
    // The accepted action comes last, so the active city can be checked once after the loop. The
    // http case uses the same ID as the accepted one, which leaves the scheme as the reason for
    // its refusal.
    const Case cases[] = {
        {"no user info", item(XEShortcutItemTypeShowCity, base::Value()), false},
        {"url not a string",
         item(XEShortcutItemTypeShowCity, base::Value::dictionary({{"url", 5}})), false},
        {"url not a URL",
         item(XEShortcutItemTypeShowCity, base::Value::dictionary({{"url", "not a url"}})), false},
        {"url of another scheme",
         item(XEShortcutItemTypeShowCity,
              base::Value::dictionary({{"url", "http://city?id=2988507"}})),
         false},
        {"unknown type", item("com.quenvar.weather.shortcut.other", base::Value()), false},
        {"a saved city",
         item(XEShortcutItemTypeShowCity,
              base::Value::dictionary({{"url", "weather://city?id=2988507"}})),
         true},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected answer, so a completion handler that is not
        // called fails the case too. For "no user info" it starts true and has to be set to false
        // before the call returns.
        bool handled = !c.handled;
        app->performActionForShortcutItem(*app, c.item, [&](bool h) { handled = h; });
        EXPECT_EQ(handled, c.handled) << c.name;
    }
    settle();
    EXPECT_EQ(container->activeCity()->name(), "Paris");

    // None of these may open a city: an ID that is not in the list, Berlin's own ID followed by an
    // extra parameter, and the local weather ID while only Berlin and Paris are saved.
    for (const char* text : {"weather://city?id=0000", "weather://city?id=2950159&x=1",
                             "weather://city?id=LOCAL_WEATHER_CITY"})
        EXPECT_FALSE(app->_handleOpenURL(*base::URL::parse(text))) << text;
    // The same Berlin ID without the extra parameter is accepted, so it was the parameter that
    // spoiled it above.
    EXPECT_TRUE(app->_handleOpenURL(*base::URL::parse("weather://city?id=2950159")));
    settle();
    EXPECT_EQ(container->activeCity()->name(), "Berlin");
}

TEST_F(ApplicationShell, UserActivitiesOfTheWrongShapeChangeNothing) {
    saveCities({place("Berlin"), place("Paris"), place("Tokyo")}, 0);
    launchContainer();
    settle();
    makeApp();
    auto activity = [](const char* type, base::Value info) {
        auto a = std::make_shared<ui::UserActivity>(type);
        a->setUserInfo(std::move(info));
        return a;
    };
    // The answer and the active city are checked apart, because an activity of a known type is
    // answered with true even when its contents are unusable and the city stays as it was.
    struct Case {
        const char* name;
        std::shared_ptr<ui::UserActivity> activity;
        bool answer;
        const char* active;  // the active city after it
    };
    // The cases share one container and run in order, so each starts from the city the one before
    // left active. "Watch activity naming no city" expects Tokyo because the phone activity before
    // it chose Tokyo; moving a case changes what its neighbours must expect.
    const Case cases[] = {
        {"another type",
         activity("com.example.other", base::Value::dictionary({{"cityName", "Paris"}})), false,
         "Berlin"},
        {"no user info", activity(weather::kWeatherUserActivityType, base::Value::dictionary()),
         true, "Berlin"},
        {"city name not a string",
         activity(weather::kWeatherUserActivityType, base::Value::dictionary({{"cityName", 3}})),
         true, "Berlin"},
        {"destination of the wrong type",
         activity(weather::kWeatherUserActivityType,
                  base::Value::dictionary({{"destView", base::Value::array({1})}})),
         true, "Berlin"},
        {"watch id of the wrong type",
         activity(weather::kWatchWeatherUserActivityType,
                  base::Value::dictionary({{"locationID", 1850147}})),
         true, "Berlin"},
        {"phone activity naming a city",
         activity(weather::kWeatherUserActivityType,
                  base::Value::dictionary({{"cityName", "Tokyo"}})),
         true, "Tokyo"},
        {"watch activity naming no city",
         activity(weather::kWatchWeatherUserActivityType,
                  base::Value::dictionary({{"locationID", "nope"}})),
         true, "Tokyo"},
        {"watch activity naming a city",
         activity(weather::kWatchWeatherUserActivityType,
                  base::Value::dictionary({{"locationID", "2988507"}})),
         true, "Paris"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app->continueUserActivity(*app, c.activity, nullptr), c.answer) << c.name;
        settle();
        // Stops here when no city is active, since the next line dereferences it.
        ASSERT_TRUE(container->activeCity()) << c.name;
        EXPECT_EQ(container->activeCity()->name(), c.active) << c.name;
    }
}

TEST_F(ApplicationShell, CloudChangeWithNoActiveCityDoesNotCrash) {
    // Nothing was saved beforehand, so the container comes up with no cities and no active one,
    // which is the state under test.
    launchContainer();
    settle();
    makeApp();
    ASSERT_FALSE(container->activeCity());
    app->ubiquitousDefaultsDidChange();
    settle();
    EXPECT_TRUE(container->cities().empty());
    // And with cities, the user stays on the same city after the reload.
    saveCities({place("Berlin"), place("Paris")}, 1);
    container->reloadCities();
    container->setActiveCityIndex(1);
    // The saved list is replaced behind the container's back, with index 0, Tokyo, as its active
    // city.
    saveCities({place("Tokyo"), place("Paris"), place("Berlin")}, 0);
    app->ubiquitousDefaultsDidChange();
    settle();
    EXPECT_EQ(names(container->cities()), (std::vector<std::string>{"Tokyo", "Paris", "Berlin"}));
    // The city the user was on wins over the saved index, which would have given Tokyo.
    EXPECT_EQ(container->activeCity()->name(), "Paris");
}

TEST_F(ApplicationShell, BackgroundFetchReportsWhatCameBack) {
    struct Case {
        const char* name;
        // Prepares saved cities, settings and server before the container exists. The lambdas
        // capture nothing, so the fixture is passed in.
        std::function<void(ApplicationShell&)> arrange;
        ui::BackgroundFetchResult result;
    };
    const Case cases[] = {
        {"only the local city, and it updated",
         [](ApplicationShell& t) {
             t.authorizeLocation();
             t.preferences()->setLocalWeatherEnabled(true);
             t.saveCities({localCity()}, 0);
         },
         ui::BackgroundFetchResult::NewData},
        {"a user city updated, local weather off",
         [](ApplicationShell& t) { t.saveCities({place("Berlin")}, 0); },
         ui::BackgroundFetchResult::NewData},
        {"the service fails",
         [](ApplicationShell& t) {
             t.saveCities({place("Berlin")}, 0);
             t.server.setFailureStatus(503);
         },
         ui::BackgroundFetchResult::Failed},
        {"nothing due: no user city, local weather off",
         [](ApplicationShell& t) { t.saveCities({}, 0); }, ui::BackgroundFetchResult::NoData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before launchContainer(), so that the container starts with the cities and
        // settings of this case.
        c.arrange(*this);
        launchContainer();
        makeApp();
        EXPECT_EQ(fetch(), c.result);
        // A result of new data also has to show up as weather on the first city, not just in the
        // reported value.
        if (c.result == ui::BackgroundFetchResult::NewData) {
            EXPECT_TRUE(container->cities()[0]->hasWeather());
        }
        // From here to the end of the loop the case is undone, because the next one uses the same
        // fixture and shared location manager. Left on, the first case's local weather would reach
        // the later cases that are named for having it off, and the 503 would reach the last one.
        server.setFailureStatus(std::nullopt);
        // The window lets go of the container before the fixture drops its own pointer, so the old
        // one is not still on show when the next is launched.
        window->setRootViewController(nullptr);
        container.reset();
        app.reset();
        weather::WeatherLocationManager::sharedWeatherLocationManager()->setHostAuthorizationStatus(
            weather::LocationAuthorizationStatus::Denied);
        weather::WeatherLocationManager::sharedWeatherLocationManager()
            ->clearLocalWeatherUpdateState();
        preferences()->setLocalWeatherEnabled(false);
    }
}

// The second process: it read the list before this process added its city,
// adds one of its own, saves and tells everyone.
TEST_F(ApplicationShell, DISABLED_SecondProcessAddsACity) {
    // The DISABLED_ prefix keeps GoogleTest from running this in a normal run; the next test
    // starts it by name in a child process. Without the two variables it stops at the assertion
    // below, before touching any data.
    const char* data = std::getenv("WEATHER_PARENT_DATA_DIR");
    const char* runtime = std::getenv("WEATHER_PARENT_RUNTIME_DIR");
    ASSERT_TRUE(data && runtime);
    setenv("SUITE_RUNTIME_DIR", runtime, 1);  // the parent's notification bus
    base::setApplicationDataDirectory(data);
    // Dropped after the directory is switched, so that the next use of the defaults and the
    // preferences opens the parent's data and not this process's own.
    base::UserDefaults::resetStandardUserDefaults();
    weather::WeatherPreferences::resetSharedPreferences();
    // Paris is missing on purpose: this is the list as a process would save it that never heard of
    // the parent's new city.
    preferences()->saveToDiskWithCities({place("Berlin"), place("Tokyo")}, 1);
    // Posted after the save, so the parent finds Tokyo stored when it reacts.
    ASSERT_TRUE(
        base::CrossProcessNotification::post(weather::kWeatherCityListPrefsChangedNotification));
}

TEST_F(ApplicationShell, CityAddedByASecondProcessStaysBesideOurOwn) {
    saveCities({place("Berlin")}, 0);
    launchContainer();
    settle();
    makeApp();
    preferences()->setSyncDelegate(app);
    // This process adds Paris and saves [Berlin, Paris].
    weather::KFLocation paris;
    paris.setDisplayName("Paris");
    paris.setLocationID("2988507");
    paris.setGeoLocation({48.85341, 2.3488, 0, {}});
    // Calls the picker's delegate method directly, as if the user had chosen Paris. The new picker
    // only fills the sender argument.
    container->cityPickerViewControllerDidPickLocation(
        *std::make_shared<XECityPickerViewController>(), paris);
    settle();
    // Paris has to be saved before the child starts; otherwise the child's list would not be in
    // conflict with anything.
    ASSERT_EQ(names(preferences()->loadSavedCities()),
              (std::vector<std::string>{"Berlin", "Paris"}));

    // Set before the child is started, which reads both with getenv to find this process's data
    // and notification bus.
    setenv("WEATHER_PARENT_DATA_DIR", (dir / "data").c_str(), 1);
    setenv("WEATHER_PARENT_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
    // An exit status of 0 means the child's own assertions held, so its save and its notification
    // are done by the time this returns.
    ASSERT_EQ(
        testing_support::ChildProcess::thisTest("ApplicationShell.DISABLED_SecondProcessAddsACity")
            .wait(),
        0);
    // Removed again so that they do not stay in this process's environment for later tests.
    unsetenv("WEATHER_PARENT_DATA_DIR");
    unsetenv("WEATHER_PARENT_RUNTIME_DIR");
    // The notification is handled on the main loop, so the third city appears only while the loop
    // runs.
    ASSERT_TRUE(
        base::RunLoop::main().runUntil([&] { return container->cities().size() == 3; }, 10));
    // [Berlin, Paris] here and [Berlin, Tokyo] from the child give three cities: Berlin once, our
    // own order kept, and the other process's addition at the end.
    EXPECT_EQ(names(container->cities()), (std::vector<std::string>{"Berlin", "Paris", "Tokyo"}));

    container->saveStateToDisk();
    // A new preferences object on new defaults reads what was stored, so a list that lives only in
    // the shared object's memory would not pass.
    auto fresh =
        base::make<weather::WeatherPreferences>(base::make<base::UserDefaults>(), dir / "cloud");
    EXPECT_EQ(names(fresh->loadSavedCities()),
              (std::vector<std::string>{"Berlin", "Paris", "Tokyo"}));
}

}  // namespace
