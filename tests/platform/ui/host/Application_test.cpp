// The application object and its companions outside a host run: the status
// bar, background tasks, outward URLs, haptics, user activities and the
// restoration coordinator's walk.

#include "ui/app/Application.h"

#include <gtest/gtest.h>

#include "base/Assert.h"
#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/FileSystem.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "host/HostTestApp.h"
#include "ui/app/FeedbackGenerator.h"
#include "ui/app/RestorationCoordinator.h"
#include "ui/app/UserActivity.h"
#include "ui/views/Screen.h"

namespace {

using host_test::readText;

// A fresh application in its own data directory on a manual clock.
class ApplicationTest : public testing::Test {
  protected:
    // The data directory is redirected before the application is built, so whatever it reads or
    // writes falls under this fixture's temporary folder. The main screen is a process-wide
    // setting that useDevice replaces, so the present one is remembered here for TearDown to put
    // back.
    void SetUp() override {
        base::setApplicationDataDirectory(dir.path() / "data");
        previousScreen = ui::Screen::main();
        application = std::make_shared<ui::Application>();
        ui::Application::setShared(application);
    }
    // The shared application, the current activity, the main screen and the data directory are
    // global and outlive the fixture. Without this undoing, the next test in the same process
    // would start with the state this one left.
    void TearDown() override {
        ui::Application::setShared(nullptr);
        ui::UserActivity::resetCurrent();
        ui::Screen::setMain(previousScreen);
        base::setApplicationDataDirectory({});
    }
    // The name has to be one that deviceNamed knows, because the result is dereferenced without a
    // check. Names give the portrait size even for a landscape screen; the orientation argument
    // does the turning.
    void useDevice(const std::string& name, ui::ScreenOrientation orientation) {
        ui::Screen::setMain(
            std::make_shared<ui::Screen>(*ui::Screen::deviceNamed(name), orientation));
    }

    // Members are destroyed in reverse order, so the directory object, declared first, outlives
    // the clock and the application.
    testing_support::TempDir dir;
    // Time stands still unless a test advances it. As a member it is in place before SetUp runs,
    // so the application is created under the manual clock too.
    base::ScopedManualClock clock;
    std::shared_ptr<ui::Screen> previousScreen;
    std::shared_ptr<ui::Application> application;
};

// A phone in landscape is expected to have no bar at all, an empty rectangle, while the 1024x1366
// tablet keeps a bar 20 high that stretches over the turned width of 1366.
TEST_F(ApplicationTest, StatusBarHeightFollowsTheDevice) {
    struct Case {
        const char* device;
        ui::ScreenOrientation orientation;
        gfx::Rect frame;
    };
    const std::vector<Case> cases = {
        {"390x844", ui::ScreenOrientation::Portrait, {{0, 0}, {390, 47}}},
        {"375x812", ui::ScreenOrientation::Portrait, {{0, 0}, {375, 44}}},
        {"375x667", ui::ScreenOrientation::Portrait, {{0, 0}, {375, 20}}},
        {"390x844", ui::ScreenOrientation::Landscape, {}},
        {"375x667", ui::ScreenOrientation::Landscape, {}},
        {"1024x1366", ui::ScreenOrientation::Landscape, {{0, 0}, {1366, 20}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        useDevice(c.device, c.orientation);
        EXPECT_EQ(application->statusBarFrame(), c.frame);
    }
    // The loop ended on the tablet in landscape. Going back to a phone whose bar is 47 high means
    // that the empty frame below can come from nothing but the hiding.
    useDevice("390x844", ui::ScreenOrientation::Portrait);
    application->setStatusBarHidden(true);
    EXPECT_EQ(application->statusBarFrame(), gfx::Rect());
    // The bar is still hidden here: its style is stored independently of whether it shows.
    application->setStatusBarStyle(ui::StatusBarStyle::LightContent);
    EXPECT_EQ(application->statusBarStyle(), ui::StatusBarStyle::LightContent);
}

// The notice depends on the height changing, not on the turn itself. Both phones lose their bar in
// landscape and must post once; the tablet turns as well but must post nothing.
TEST_F(ApplicationTest, TurningAnnouncesAStatusBarOfAnotherHeightWithItsDuration) {
    struct Case {
        const char* device;
        bool posted;
    } cases[] = {{"375x667", true}, {"390x844", true}, {"1024x1366", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        useDevice(c.device, ui::ScreenOrientation::Portrait);
        std::vector<double> durations;
        auto token = base::NotificationCenter::defaultCenter().addObserver(
            ui::Application::StatusBarHeightDidChangeNotification, nullptr, nullptr,
            [&](const base::Notification& n) {
                // A notice without a duration is recorded as -1, so it fails the comparison below
                // instead of passing for a missing notice.
                const double* duration =
                    n.userInfoValue<double>(ui::Application::StatusBarHeightChangeDurationKey);
                durations.push_back(duration ? *duration : -1);
            });
        ASSERT_TRUE(
            application->rotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeRight));
        EXPECT_EQ(durations, c.posted ? std::vector<double>{ui::Application::RotationDuration}
                                      : std::vector<double>{})
            << "the tablet keeps its bar";
        // The callback writes to this pass's vector, so the observer has to go before the vector
        // does. It also keeps the next device from being counted by two observers.
        base::NotificationCenter::defaultCenter().removeObserver(token);
    }
}

TEST_F(ApplicationTest, BackgroundTimeRunsOutOnTheClock) {
    application->launch({});
    EXPECT_EQ(application->applicationState(), ui::ApplicationState::Active);
    // The largest double stands for "no limit" while the application is in the foreground.
    EXPECT_EQ(application->backgroundTimeRemaining(), std::numeric_limits<double>::max());

    // Both tasks raise the same counter, so its value tells how many expiry handlers have run: 1
    // after the limit means that the task ended early was left out.
    int expired = 0;
    auto first = application->beginBackgroundTask("first", [&] { ++expired; });
    auto second = application->beginBackgroundTask("second", [&] { ++expired; });
    EXPECT_NE(first, ui::BackgroundTaskInvalid);
    EXPECT_NE(first, second);
    application->endBackgroundTask(second);
    application->endBackgroundTask(second);  // twice is harmless

    application->enterBackground();
    clock->advance(10);
    // After 10 s there are 20 left, so the allowance is 30. The next two steps stop at 29.9 and
    // 30.1 s, just before and just after the limit.
    EXPECT_DOUBLE_EQ(application->backgroundTimeRemaining(), 20);
    clock->advance(19.9);
    EXPECT_EQ(expired, 0);
    clock->advance(0.2);
    EXPECT_EQ(expired, 1);  // the ended one never expires
    // At 30.1 s the remainder is held at zero and does not go negative.
    EXPECT_EQ(application->backgroundTimeRemaining(), 0);
    // No time left: no new task in the background.
    EXPECT_EQ(application->beginBackgroundTask([] {}), ui::BackgroundTaskInvalid);

    // Back in the foreground the allowance starts afresh next time.
    application->endBackgroundTask(first);
    // The new stay in the background is measured from its own start: 29 s in, the third task is
    // still alive, and at 31 s its handler brings the counter from 1 to 2.
    application->enterForeground();
    EXPECT_NE(application->beginBackgroundTask("third", [&] { ++expired; }),
              ui::BackgroundTaskInvalid);
    application->enterBackground();
    clock->advance(29);
    EXPECT_EQ(expired, 1);
    clock->advance(2);
    EXPECT_EQ(expired, 2);
}

// Without a runner the application advances the manual clock itself. With one it hands over the
// number of seconds and leaves the time alone.
TEST_F(ApplicationTest, ATestsRunLoopStepMovesTheClockOrTheHostsFrames) {
    std::vector<double> fired;
    // The callback notes the clock as it sees it. If the clock jumped the full second before
    // firing, both entries would read start + 1 instead of start + 0.4 and start + 0.8.
    auto timer = base::Timer::scheduledTimerWithTimeInterval(
        0.4, true, [&](base::Timer&) { fired.push_back(clock->uptime()); });
    double start = clock->uptime();
    application->runMainLoopFor(1);
    EXPECT_DOUBLE_EQ(clock->uptime(), start + 1);
    EXPECT_EQ(fired, (std::vector<double>{start + 0.4, start + 0.8})) << "each timer at its time";

    std::vector<double> asked;
    // This runner merely records the request, so any movement of the clock after it would have to
    // come from the application.
    application->setMainLoopRunner([&](double seconds) { asked.push_back(seconds); });
    application->runMainLoopFor(0.35);
    EXPECT_EQ(asked, (std::vector<double>{0.35}));
    EXPECT_DOUBLE_EQ(clock->uptime(), start + 1) << "the host moves its own clock";
    // The timer repeats and its callback refers to locals of this test, so it is stopped before
    // they go.
    timer->invalidate();
}

TEST_F(ApplicationTest, OpeningURLsOutwardRecordsThem) {
    std::vector<bool> results;
    application->openURL(*base::URL::parse("https://example.com/a"),
                         [&](bool ok) { results.push_back(ok); });
    application->openURL(*base::URL::parse("tel:123"));
    EXPECT_TRUE(results.empty());  // the completion comes on a later turn
    // Pending turns are run here without moving the clock; the completion waits for a turn of the
    // loop, not for time to pass.
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(results, std::vector<bool>{true});
    // Both addresses are recorded in call order, one to a line, whether or not a completion was
    // passed.
    EXPECT_EQ(readText(dir.path() / "data" / "opened-urls.txt"),
              "https://example.com/a\ntel:123\n");
}

TEST_F(ApplicationTest, InteractionIgnoringNestsAndToleratesAnExtraEnd) {
    application->beginIgnoringInteractionEvents();
    application->beginIgnoringInteractionEvents();
    // Two begins and one end leave a count of 1, so events are still ignored; the second end
    // brings it to 0.
    application->endIgnoringInteractionEvents();
    EXPECT_TRUE(application->isIgnoringInteractionEvents());
    application->endIgnoringInteractionEvents();
    EXPECT_FALSE(application->isIgnoringInteractionEvents());
    application->endIgnoringInteractionEvents();  // logged, not counted
    // Had the extra end taken the count to -1, this begin would bring it back to 0 and events
    // would get through. The count has to stop at zero.
    application->beginIgnoringInteractionEvents();
    EXPECT_TRUE(application->isIgnoringInteractionEvents());
}

TEST_F(ApplicationTest, QuickActionsSurviveARelaunch) {
    application->setShortcutItems(
        {ui::ShortcutItem("a", "A"),
         ui::ShortcutItem("b", "B", "sub", ui::ShortcutIcon::iconWithTemplateImageName("star"))});
    // A second application on the same data directory plays the relaunch. It was given no items
    // itself, so what it holds after launch was read from storage.
    auto next = std::make_shared<ui::Application>();
    next->launch({});
    ASSERT_EQ(next->shortcutItems().size(), 2u);
    EXPECT_EQ(next->shortcutItems()[1], application->shortcutItems()[1]);
    EXPECT_EQ(next->shortcutItems()[1].icon()->templateImageName(), "star");
    // Clearing the list writes an empty JSON value rather than leaving the old items in the file
    // for the next launch.
    next->setShortcutItems({});
    EXPECT_EQ(base::parseJSON(readText(dir.path() / "data" / "shortcut-items.json"))->size(), 0u);
}

TEST_F(ApplicationTest, HapticsAreLogged) {
    ui::ImpactFeedbackGenerator impact(ui::ImpactFeedbackGenerator::Style::Heavy);
    // Preparing leaves no line in the log: five calls are made here and four lines are expected.
    impact.prepare();
    impact.impactOccurred();
    impact.impactOccurred(0.25);
    ui::SelectionFeedbackGenerator().selectionChanged();
    ui::NotificationFeedbackGenerator().notificationOccurred(
        ui::NotificationFeedbackGenerator::FeedbackType::Warning);
    // The time is read after the haptics were played, yet it matches each line's stamp because the
    // manual clock has not moved.
    std::string now = base::Date::now().iso8601();
    EXPECT_EQ(readText(dir.path() / "data" / "haptics.log"),
              now + " impact heavy 1\n" + now + " impact heavy 0.25\n" + now + " selection\n" +
                  now + " notification warning\n");
}

class Saver : public ui::UserActivityDelegate {
  public:
    int saves = 0;
    // The running count goes into the activity's own user info, so the written file shows which
    // save produced it and that the delegate was asked before the writing.
    void userActivityWillSave(ui::UserActivity& activity) override {
        ++saves;
        activity.addUserInfoEntries(base::Value::dictionary({{"saves", saves}}));
    }
};

TEST_F(ApplicationTest, CurrentUserActivityIsWrittenWhenCurrentAndWhenSaved) {
    auto file = dir.path() / "data" / "current-activity.json";
    auto saver = std::make_shared<Saver>();
    auto activity = std::make_shared<ui::UserActivity>("com.example.reading");
    activity->setTitle("Chapter 1");
    activity->setUserInfo(base::Value::dictionary({{"chapter", 1}}));
    activity->setEligibleForSearch(true);
    activity->setDelegate(saver);

    // The request is made before the activity is current, so no file may appear even after the
    // loop has run.
    activity->setNeedsSave(true);  // not current: nothing happens
    base::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(base::fileExists(file));

    activity->becomeCurrent();
    EXPECT_EQ(ui::UserActivity::current(), activity);
    auto written = ui::UserActivity::fromJSON(readText(file));
    ASSERT_TRUE(written.ok());
    EXPECT_EQ((*written)->activityType(), "com.example.reading");
    EXPECT_EQ((*written)->title(), "Chapter 1");
    // The 1 was put there by the delegate, so becoming current asks for a save before the file is
    // written.
    EXPECT_EQ((*written)->userInfo()["saves"].asInt64(), 1);
    EXPECT_TRUE((*written)->isEligibleForSearch());

    // needsSave on the current activity saves once, on a later turn.
    activity->addUserInfoEntries(base::Value::dictionary({{"chapter", 2}}));
    activity->setNeedsSave(true);
    // Two requests before the loop turns are merged into one save: the count stays at 1 until the
    // loop runs and then reaches 2, not 3.
    activity->setNeedsSave(true);
    EXPECT_EQ(saver->saves, 1);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(saver->saves, 2);
    EXPECT_FALSE(activity->needsSave());
    EXPECT_EQ((*ui::UserActivity::fromJSON(readText(file)))->userInfo()["chapter"].asInt64(), 2);

    // Another activity resigning changes nothing; this one resigning removes the file.
    ui::UserActivity("other").resignCurrent();
    EXPECT_TRUE(base::fileExists(file));
    // Invalidating the current activity also makes it resign, which is why the file goes without a
    // call to resignCurrent.
    activity->invalidate();
    EXPECT_FALSE(base::fileExists(file));
    activity->becomeCurrent();  // ignored once invalid
    EXPECT_EQ(ui::UserActivity::current(), nullptr);

    // User info has to be a dictionary; a bare number trips an assertion, which arrives here as an
    // exception.
    EXPECT_THROW(activity->setUserInfo(base::Value(3)), base::AssertionFailure);
}

class Restorable : public ui::StateRestoring {
  public:
    // The callback is optional. It runs at the end of decoding and lets a test create more objects
    // in the middle of a restore.
    explicit Restorable(std::string value, std::function<void()> onDecode = nullptr)
        : value(std::move(value)), onDecode(std::move(onDecode)) {}
    void encodeRestorableState(base::KeyedArchiver& coder) const override {
        coder.encodeString(value, "value");
    }
    // A missing key gives "?", which differs from both the empty starting value and the saved
    // texts, so a failed lookup shows up in the comparison.
    void decodeRestorableState(base::KeyedUnarchiver& coder) override {
        value = coder.decodeStringForKey("value").value_or("?");
        if (onDecode)
            onDecode();
    }
    void applicationFinishedRestoringState() override { finished = true; }
    std::string value;
    std::function<void()> onDecode;
    bool finished = false;
};

TEST_F(ApplicationTest, RestorationCoordinatorRestoresChildrenMadeWhileRestoring) {
    auto& coordinator = ui::RestorationCoordinator::shared();
    auto tabs = std::make_shared<Restorable>("tab 2");
    auto detail = std::make_shared<Restorable>("item 7");
    // The lambda captures both pointers by reference and so reports whatever objects exist at the
    // time of the call. That allows the test to swap in a fresh interface below without
    // registering again.
    int id = coordinator.addProvider([&] {
        std::vector<ui::RestorationCoordinator::Entry> entries = {{"Tabs", tabs}};
        if (detail)
            entries.push_back({"Tabs/Detail", detail});
        return entries;
    });
    base::KeyedArchiver archiver;
    coordinator.preserve(archiver);
    auto bytes = archiver.encodedData();

    // A fresh interface: the detail only exists once the tabs restored (a push).
    tabs = std::make_shared<Restorable>("", [&] { detail = std::make_shared<Restorable>(""); });
    // With no detail the provider lists just "Tabs", as an application would before the push.
    detail = nullptr;
    auto coder = base::KeyedUnarchiver::fromData(bytes);
    ASSERT_TRUE(coder.ok());
    // Restoring "Tabs" sets its value to "tab 2" and then runs the callback that creates the
    // detail. The coordinator has to ask its providers again after that, or "Tabs/Detail" would be
    // missing from the returned paths.
    auto restored = coordinator.restore(*coder);
    EXPECT_EQ(restored, (std::vector<std::string>{"Tabs", "Tabs/Detail"}));
    EXPECT_EQ(tabs->value, "tab 2");
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->value, "item 7");
    EXPECT_TRUE(tabs->finished && detail->finished);
    EXPECT_FALSE(coordinator.isRestoring());
    // The coordinator is shared by the process and the provider refers to locals of this test, so
    // it must be removed before they go.
    coordinator.removeProvider(id);
}

}  // namespace
