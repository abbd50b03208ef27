// Headless runs of a tiny app through the host, in-process: events reach the
// views, time moves only with the script, and the app's lifecycle, requests
// and files come out as the host promises.

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "base/Clock.h"
#include "base/KeyedUnarchiver.h"
#include "base/Locale.h"
#include "base/NotificationCenter.h"
#include "gfx/Image.h"
#include "host/HostTestApp.h"
#include "ui/controllers/TransitionCoordinator.h"
#include "ui/controllers/ViewController.h"
#include "ui/gestures/ForcePressGestureRecognizer.h"
#include "ui/gestures/LongPressGestureRecognizer.h"
#include "ui/gestures/PinchGestureRecognizer.h"
#include "ui/views/Screen.h"

namespace {

using host_test::HostRun;
using host_test::readText;
using host_test::writeText;
using nlohmann::json;

// An empty file is reported and gives a null JSON value, so the parser is not handed empty text.
// The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
// value. Text that is not JSON still makes the parser throw.
json readJSON(const std::filesystem::path& path) {
    std::string text = readText(path);
    EXPECT_FALSE(text.empty()) << path;
    return text.empty() ? json() : json::parse(text);
}

// Drops every entry equal to the name and keeps the order of the others, for comparing a whole
// call list where one call's position does not matter.
std::vector<std::string> without(const std::vector<std::string>& calls, const std::string& name) {
    std::vector<std::string> out;
    for (const auto& c : calls) {
        if (c != name)
            out.push_back(c);
    }
    return out;
}

// The tap view covers x 20 to 120 and y 100 to 144, so 70 122 is its centre. The dump is the last
// script line and shows the tree as the taps left it.
TEST(HostRun, TapReachesTheViewAndTheDumpListsTheTree) {
    HostRun r;
    auto tree = r.dir / "tree.json";
    // The second tap lands outside the screen and the third on no view of ours.
    ASSERT_EQ(r.run("tap 70 122\ntap 500 122\ntap 300 600\ndump " + tree.string() + "\n"), 0);
    EXPECT_EQ(r.delegate->tapView->taps, 1);

    json dump = readJSON(tree);
    // The size is in points; the pixels per point are given separately as the scale.
    EXPECT_EQ(dump["screen"]["size"], json::array({390, 844}));
    EXPECT_EQ(dump["screen"]["scale"], 3);
    EXPECT_EQ(dump["screen"]["orientation"], "portrait");
    ASSERT_EQ(dump["windows"].size(), 1u);
    const json& window = dump["windows"][0];
    EXPECT_EQ(window["class"], "Window");
    EXPECT_EQ(window["frame"], json::array({0, 0, 390, 844}));
    EXPECT_EQ(window["hidden"], false);
    ASSERT_EQ(window["children"].size(), 1u);
    const json& view = window["children"][0];
    EXPECT_EQ(view["class"], "TapView");
    EXPECT_EQ(view["frame"], json::array({20, 100, 100, 44}));
    EXPECT_EQ(view["alpha"], 1);
    // The text contains the tap count, so it also proves that the dump was made after the tap was
    // handled.
    EXPECT_EQ(view["text"], "taps 1");
    // An unset label is left out of the dump, not written as null or an empty string. Children, by
    // contrast, are written even when there are none.
    EXPECT_FALSE(view.contains("accessibilityLabel"));
    EXPECT_EQ(view["children"], json::array());
}

TEST(HostRun, DumpFramesAreInScreenPointsWithOptionalFields) {
    HostRun r;
    // The inner view is added during launch, so it is in place before the closing dump; the script
    // itself is empty.
    r.delegate->onLaunch = [&](ui::Application&) {
        auto inner = base::make<ui::View>();
        inner->setFrame({{5, 6}, {10, 12.5}});
        inner->setAlpha(0.5);
        inner->setHidden(true);
        inner->setAccessibilityLabel("Inner");
        r.delegate->tapView->addSubview(inner);
    };
    auto tree = r.dir / "tree.json";
    ASSERT_EQ(r.run("", {"--dump", tree.string()}), 0);
    json dump = readJSON(tree);
    const json& inner = dump["windows"][0]["children"][0]["children"][0];
    EXPECT_EQ(inner["class"], "View");
    // The view sits at 5, 6 inside the tap view, whose origin is 20, 100, so the dump shows 25,
    // 106. The size is not affected, and its half point is kept.
    EXPECT_EQ(inner["frame"], json::array({25, 106, 10, 12.5}));
    EXPECT_EQ(inner["alpha"], 0.5);
    // A hidden view is still listed, with its flag set, rather than dropped from the tree.
    EXPECT_EQ(inner["hidden"], true);
    EXPECT_EQ(inner["accessibilityLabel"], "Inner");
    EXPECT_FALSE(inner.contains("text"));
}

TEST(HostRun, ScreenshotIsInDevicePixels) {
    HostRun r;
    auto shot = r.dir / "shot.png";
    auto turned = r.dir / "turned.png";
    // The script writes one picture in mid-run and the option writes another at the end.
    ASSERT_EQ(r.run("rotate\nscreenshot " + turned.string() + "\n",
                    {"--device", "390x844", "--screenshot", shot.string()}),
              0);
    auto image = gfx::Image::readPNG(turned.string());
    ASSERT_TRUE(image.ok());
    // The scale is 3, so the turned screen of 844 x 390 points gives 2532 x 1170 pixels.
    EXPECT_EQ((*image)->pixelWidth(), 2532);
    EXPECT_EQ((*image)->pixelHeight(), 1170);

    // The closing screenshot comes after the script: still landscape. A
    // portrait one of a fresh run is 1170 x 2532 with the red view where it is.
    HostRun portrait;
    auto shot2 = portrait.dir / "shot.png";
    ASSERT_EQ(portrait.run("", {"--device", "390x844", "--screenshot", shot2.string()}), 0);
    auto png = gfx::Image::readPNG(shot2.string());
    ASSERT_TRUE(png.ok());
    EXPECT_EQ((*png)->pixelWidth(), 1170);
    EXPECT_EQ((*png)->pixelHeight(), 2532);
    // Bitmap positions are in pixels, so the points are multiplied by the scale: 70, 122 becomes
    // 210, 366, the centre of the red view, and 300, 600 becomes 900, 1800 on the white window.
    gfx::RGBA8 inside = (*png)->bitmap().rgba8(70 * 3, 122 * 3);
    gfx::RGBA8 outside = (*png)->bitmap().rgba8(300 * 3, 600 * 3);
    EXPECT_EQ(inside, (gfx::RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(outside, (gfx::RGBA8{255, 255, 255, 255}));
}

TEST(HostRun, WaitDrivesTheManualClock) {
    HostRun r;
    std::optional<base::Date> firedAt;
    std::shared_ptr<base::Timer> timer;
    r.delegate->onLaunch = [&](ui::Application&) {
        // The timer is due at 500 ms. The script dumps after 400 ms and again after a further 200
        // ms, so the view must still show in the first dump and be hidden in the second.
        timer = base::Timer::scheduledTimerWithTimeInterval(0.5, false, [&](base::Timer&) {
            firedAt = base::Date::now();
            r.delegate->tapView->setHidden(true);
        });
    };
    auto before = r.dir / "before.json";
    auto after = r.dir / "after.json";
    ASSERT_EQ(r.run("wait 400\ndump " + before.string() + "\nwait 200\ndump " + after.string(),
                    {"--now", "2024-05-01T08:00:00Z"}),
              0);
    EXPECT_EQ(readJSON(before)["windows"][0]["children"][0]["hidden"], false);
    EXPECT_EQ(readJSON(after)["windows"][0]["children"][0]["hidden"], true);
    ASSERT_TRUE(firedAt);
    // At its own due time, not at the end of the frame it fell in.
    EXPECT_DOUBLE_EQ(firedAt->timeIntervalSince(*base::Date::fromISO8601("2024-05-01T08:00:00Z")),
                     0.5);
    // The clock of the run is put back afterwards.
    EXPECT_FALSE(base::Clock::current().isManual());
}

TEST(HostRun, ClockStartsAtThePresentUnlessNowIsGiven) {
    // Each call makes a complete run of its own and returns the time the app saw at launch, or
    // nothing if launch was not reached.
    auto launchTime = [](std::vector<std::string> arguments) {
        HostRun r;
        std::optional<base::Date> launchedAt;
        r.delegate->onLaunch = [&](ui::Application&) { launchedAt = base::Date::now(); };
        EXPECT_EQ(r.run("", std::move(arguments)), 0);
        return launchedAt;
    };

    // The real clock is read on both sides of the run, so the launch time can be held against true
    // time although the run uses a clock of its own.
    const base::Date before = base::SystemClock().now();
    auto present = launchTime({});
    const base::Date after = base::SystemClock().now();
    ASSERT_TRUE(present);
    // Whole seconds of the system time: at most a second before the run began.
    EXPECT_EQ(std::fmod(present->timeIntervalSinceReferenceDate(), 1.0), 0.0);
    // Cutting off the fraction can put the start a little before the first reading: if that was
    // 5.7 s past the minute, the run starts at 5.0, a difference of -0.7.
    EXPECT_GT(present->timeIntervalSince(before), -1.0);
    EXPECT_LE(present->timeIntervalSince(after), 0.0);
    // This bounds the real time the run took. With a long gap between the two readings, the checks
    // above would say little.
    EXPECT_LT(after.timeIntervalSince(before), 5.0);

    // A given time is used as it stands: the quarter second must survive, unlike the fraction of
    // the system time.
    auto fixed = launchTime({"--now", "2031-07-04T23:59:30.250Z"});
    ASSERT_TRUE(fixed);
    EXPECT_EQ(*fixed, *base::Date::fromISO8601("2031-07-04T23:59:30.250Z"));
}

TEST(HostRun, BackgroundPreservesStatePublishesQuickActionsAndExpiresTasks) {
    HostRun r;
    std::optional<base::Date> enteredAt;
    std::optional<base::Date> expiredAt;
    double remainingAtEntry = 0;
    // The expiry callback needs the identifier, which is known only when beginBackgroundTask has
    // returned. It therefore lives out here and is captured by reference.
    ui::BackgroundTaskIdentifier task = 0;
    r.delegate->onBackground = [&](ui::Application& app) {
        enteredAt = base::Date::now();
        app.setShortcutItems({ui::ShortcutItem("com.example.copy", "Copy", "42", std::nullopt,
                                               base::Value::dictionary({{"n", 42}}))});
        task = app.beginBackgroundTask("Export", [&app, &expiredAt, &task] {
            expiredAt = base::Date::now();
            // The app ends the task from within its own expiry callback, so that has to be
            // allowed.
            app.endBackgroundTask(task);
        });
        // Read in the same callback that notes the entry, before any time passes, so it should be
        // the full allowance.
        remainingAtEntry = app.backgroundTimeRemaining();
    };
    auto mid = r.dir / "mid.json";
    // The first wait stops 1 s short of the 30 s allowance and the second goes 1 s past it, so the
    // task expires while the script is still in the background.
    ASSERT_EQ(r.run("background\nwait 29000\ndump " + mid.string() + "\nwait 2000\nforeground\n"),
              0);

    auto calls = r.delegate->calls;
    // Gives the position of the first such call. A missing call gets the list's size, which then
    // fails one of the order checks below.
    auto at = [&](const std::string& name) {
        return std::find(calls.begin(), calls.end(), name) - calls.begin();
    };
    EXPECT_LT(at("willResignActive"), at("didEnterBackground"));
    EXPECT_LT(at("didEnterBackground"), at("willEnterForeground"));
    // At least two more calls must follow the return to the foreground, the last of them being the
    // termination.
    EXPECT_LT(at("willEnterForeground"), static_cast<long>(calls.size()) - 2);
    EXPECT_EQ(calls.back(), "willTerminate");

    // The restoration archive holds what the delegate encoded.
    auto archive = base::readFile(r.data() / "restoration.archive");
    ASSERT_TRUE(archive.ok());
    // The file was read as characters and the decoder wants bytes. The span borrows them, so the
    // archive has to stay in scope meanwhile.
    auto coder = base::KeyedUnarchiver::fromData(
        std::span(reinterpret_cast<const uint8_t*>(archive->data()), archive->size()));
    ASSERT_TRUE(coder.ok());
    EXPECT_EQ(coder->decodeStringForKey("state"), "saved-state");

    // The quick actions are in the file the host reads.
    auto items = ui::ShortcutItem::itemsFromJSON(readText(r.data() / "shortcut-items.json"));
    // Parsing with the item's own reader checks the format as well as the content: type, subtitle
    // and user info must all survive the trip through the file.
    ASSERT_TRUE(items.ok());
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ((*items)[0].type(), "com.example.copy");
    EXPECT_EQ((*items)[0].localizedSubtitle(), "42");
    EXPECT_EQ((*items)[0].userInfo()["n"].asInt64(), 42);

    // The task's time ran out exactly 30 s after entering the background.
    EXPECT_DOUBLE_EQ(remainingAtEntry, ui::Application::BackgroundTaskAllowance);
    ASSERT_TRUE(enteredAt && expiredAt);
    EXPECT_DOUBLE_EQ(expiredAt->timeIntervalSince(*enteredAt),
                     ui::Application::BackgroundTaskAllowance);
}

TEST(HostRun, RestoreHandsTheArchiveToTheRestorationPath) {
    HostRun first;
    first.delegate->stateToSave = "tab 2";
    // Going to the background is what writes the archive; nothing else in this script asks for it.
    ASSERT_EQ(first.run("background\n"), 0);

    HostRun second;
    // The second run is pointed at the first run's archive, so the value it restores has passed
    // through the file.
    ASSERT_EQ(second.run("", {"--restore", (first.data() / "restoration.archive").string()}), 0);
    EXPECT_EQ(second.delegate->restoredValue, "tab 2");
    auto calls = second.delegate->calls;
    ASSERT_GE(calls.size(), 3u);
    // State is decoded between the two launch calls, so the app already has it when
    // didFinishLaunching runs.
    EXPECT_EQ(calls[0], "willFinishLaunching");
    EXPECT_EQ(calls[1], "didDecodeRestorableState");
    EXPECT_EQ(calls[2], "didFinishLaunching");

    // An archive that is not one is reported, not restored.
    HostRun third;
    writeText(third.dir / "junk.archive", "not an archive");
    // An unreadable archive does not fail the run: it still ends with 0, and the app launches
    // without being asked to decode.
    ASSERT_EQ(third.run("", {"--restore", (third.dir / "junk.archive").string()}), 0);
    EXPECT_FALSE(third.delegate->restoredValue);
    EXPECT_FALSE(third.delegate->called("didDecodeRestorableState"));
}

TEST(HostRun, FetchCallsTheDelegateAndRecordsTheResult) {
    HostRun r;
    r.delegate->fetchResult = ui::BackgroundFetchResult::Failed;
    r.delegate->fetchDelay = 2;  // completes on the clock, 2 s later
    // The second fetch follows directly in the script, yet both are logged with a full 2 s, so the
    // run waits for one to complete before it starts the next.
    ASSERT_EQ(r.run("background\nfetch\nfetch\n"), 0);
    EXPECT_EQ(std::count(r.delegate->calls.begin(), r.delegate->calls.end(), "performFetch"), 2);
    // A line holds the seconds the fetch took and then its result; the 2 is the delay set above.
    EXPECT_EQ(readText(r.data() / "background-fetch.log"), "2 failed\n2 failed\n");

    // A fetch that never completes is given up after the allowance; the run goes on.
    HostRun silent;
    // With no result set, the delegate gets the call but does not answer it.
    silent.delegate->fetchResult = std::nullopt;
    ASSERT_EQ(silent.run("fetch\n"), 0);
    EXPECT_TRUE(silent.delegate->called("performFetch"));
    // An abandoned fetch has no result to record, so no log file is created.
    EXPECT_FALSE(base::fileExists(silent.data() / "background-fetch.log"));
}

TEST(HostRun, BackgroundLaunchFetchesWithoutComingForward) {
    HostRun r;
    r.delegate->fetchResult = ui::BackgroundFetchResult::NewData;
    ASSERT_EQ(r.run("", {"--background-launch"}), 0);
    // The app can tell both that it was started in the background and that the reason was a fetch.
    EXPECT_TRUE(r.delegate->launchOptions.launchedIntoBackground);
    EXPECT_TRUE(r.delegate->launchOptions.launchedForBackgroundFetch);
    EXPECT_TRUE(r.delegate->called("performFetch"));
    EXPECT_FALSE(r.delegate->called("didBecomeActive"));
    // The delegate answers without delay, so no time passes on the run's clock and the duration is
    // 0.
    EXPECT_EQ(readText(r.data() / "background-fetch.log"), "0 newData\n");

    HostRun later;
    // The same launch, but brought forward by the script. The activation calls must now come, and
    // after the launch calls.
    ASSERT_EQ(later.run("foreground\n", {"--background-launch"}), 0);
    // The fetch is taken out because its place among the lifecycle calls is not what is compared.
    // The remaining list must match in full, so a didBecomeActive before willEnterForeground would
    // fail it.
    auto calls = without(later.delegate->calls, "performFetch");
    EXPECT_EQ(calls, (std::vector<std::string>{"willFinishLaunching", "didFinishLaunching",
                                               "willEnterForeground", "didBecomeActive",
                                               "willResignActive", "willTerminate"}));
}

TEST(HostRun, LaunchURLAndQuickActionReachTheDelegate) {
    HostRun r;
    // A published item is found by its type; an unknown type comes as a bare item.
    EXPECT_FALSE(base::createDirectories(r.data()));
    // The file has to be there before the run starts, because the launch option names just a type
    // and the rest of the item is looked up in it.
    writeText(r.data() / "shortcut-items.json",
              ui::ShortcutItem::jsonFromItems(
                  {ui::ShortcutItem("com.example.compose", "Compose", std::nullopt,
                                    ui::ShortcutIcon::iconWithType(ui::ShortcutIcon::Type::Compose),
                                    base::Value::dictionary({{"draft", "x"}}))}));
    ASSERT_EQ(r.run("background\nurl app://later\nshortcut com.example.other\n",
                    {"--open-url", "app://item/7", "--shortcut", "com.example.compose"}),
              0);
    auto& d = *r.delegate;
    EXPECT_EQ(d.launchOptions.url->absoluteString(), "app://item/7");
    ASSERT_TRUE(d.launchOptions.shortcutItem);
    // The command line gave no title, so "Compose" proves that the published item was found.
    EXPECT_EQ(d.launchOptions.shortcutItem->localizedTitle(), "Compose");
    EXPECT_EQ(d.openedURLs, (std::vector<std::string>{"app://item/7", "app://later"}));
    ASSERT_EQ(d.shortcuts.size(), 2u);
    EXPECT_EQ(d.shortcuts[0].userInfo()["draft"].asString(), "x");
    EXPECT_EQ(d.shortcuts[1].type(), "com.example.other");
    // No item with this type was published, so the delegate gets one that has the type and an
    // empty title.
    EXPECT_EQ(d.shortcuts[1].localizedTitle(), "");

    // Launch deliveries come before activation; a URL in the background brings
    // the app forward around it.
    auto calls = d.calls;
    auto first = [&](const std::string& name) {
        return std::find(calls.begin(), calls.end(), name) - calls.begin();
    };
    EXPECT_LT(first("didFinishLaunching"), first("openURL"));
    EXPECT_LT(first("performActionForShortcutItem"), first("didBecomeActive"));
    // The app gets two URLs. Starting the search at the move to the background skips the one from
    // launch and finds the one sent by the script.
    auto later = std::find(calls.begin() + first("didEnterBackground"), calls.end(), "openURL");
    ASSERT_NE(later, calls.end());
    // The direct neighbours are compared, so no other call may come between the two foreground
    // steps and the URL.
    EXPECT_EQ(*(later - 1), "willEnterForeground");
    EXPECT_EQ(*(later + 1), "didBecomeActive");
}

TEST(HostRun, ActivityFileIsContinuedAtLaunch) {
    HostRun r;
    writeText(r.dir / "activity.json",
              R"({"activityType": "com.example.view", "title": "Item 7", "userInfo": {"id": 7}})");
    ASSERT_EQ(r.run("", {"--activity", (r.dir / "activity.json").string()}), 0);
    auto& d = *r.delegate;
    EXPECT_EQ(d.launchOptions.userActivityType, "com.example.view");
    ASSERT_EQ(d.activities.size(), 1u);
    EXPECT_EQ(d.activities[0]->title(), "Item 7");
    // The number is read back from the nested userInfo object, so the file's inner values reach
    // the app with their types.
    EXPECT_EQ(d.activities[0]->userInfo()["id"].asInt64(), 7);
    EXPECT_TRUE(d.called("willContinueUserActivity"));

    HostRun bad;
    writeText(bad.dir / "activity.json", R"({"title": "no type"})");
    testing::internal::CaptureStderr();
    // An activity without a type is treated like a bad option: the exit code is 2, the message
    // names the missing key, and the app is not launched.
    EXPECT_EQ(bad.run("", {"--activity", (bad.dir / "activity.json").string()}), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("activityType"), std::string::npos);
    EXPECT_TRUE(bad.delegate->calls.empty());
}

TEST(HostRun, BadScriptLineFailsBeforeAnythingRuns) {
    HostRun r;
    testing::internal::CaptureStderr();
    // The first line is a valid tap, but the whole script is read before the launch, so the
    // mistake in the second line keeps it from running. The exit code is 1 here, not the 2 of a
    // bad option.
    EXPECT_EQ(r.run("tap 1 1\nswipe 1 2\n"), 1);
    std::string err = testing::internal::GetCapturedStderr();
    // The message gives the file and the line, counted from 1, so the faulty event can be found in
    // a longer script.
    EXPECT_NE(err.find("script.txt:2: unknown event \"swipe\""), std::string::npos) << err;
    EXPECT_TRUE(r.delegate->calls.empty());
}

TEST(HostRun, IgnoringInteractionDropsTouchesAndNests) {
    HostRun r;
    // The timers are kept out here so that they last beyond the launch callback that creates them.
    std::vector<std::shared_ptr<base::Timer>> timers;
    r.delegate->onLaunch = [&](ui::Application& app) {
        app.beginIgnoringInteractionEvents();
        app.beginIgnoringInteractionEvents();
        // One callback serves both timers. The first firing lowers the count from 2 to 1, which
        // still blocks touches; the second, at 1 s, brings it to 0.
        auto end = [&app](base::Timer&) { app.endIgnoringInteractionEvents(); };
        timers.push_back(base::Timer::scheduledTimerWithTimeInterval(0.5, false, end));
        timers.push_back(base::Timer::scheduledTimerWithTimeInterval(1.0, false, end));
    };
    // Taps near 0.1 s and 0.7 s are dropped; the one near 1.3 s lands.
    ASSERT_EQ(r.run("tap 70 122\nwait 500\ntap 70 122\nwait 500\ntap 70 122\n"), 0);
    EXPECT_EQ(r.delegate->tapView->taps, 1);
}

TEST(HostRun, PressDragAndPinchMoveInFrameSteps) {
    HostRun r;
    int longPresses = 0;
    double pinchScale = 0;
    r.delegate->onLaunch = [&](ui::Application&) {
        // A recognizer calls back for several states of one gesture, so only Began is counted,
        // once for a press.
        auto longPress = base::make<ui::LongPressGestureRecognizer>([&](ui::GestureRecognizer& g) {
            if (g.state() == ui::GestureRecognizer::State::Began)
                ++longPresses;
        });
        r.delegate->tapView->addGestureRecognizer(longPress);
        auto pinch = base::make<ui::PinchGestureRecognizer>([&](ui::GestureRecognizer& g) {
            // The cast holds because this callback is given to a pinch recognizer alone. The value
            // is overwritten on each call, so the last scale reported is what remains.
            pinchScale = static_cast<ui::PinchGestureRecognizer&>(g).scale();
        });
        // A pinch takes two fingers, so the window has to accept more than one touch. It also
        // carries the recognizer itself, since the pinch at 195, 500 lies outside the tap view.
        r.delegate->window->setMultipleTouchEnabled(true);
        r.delegate->window->addGestureRecognizer(pinch);
    };
    // The presses last 300 and 700 ms, one on each side of the recognizer's half second. The pinch
    // ends at twice its starting spread.
    ASSERT_EQ(r.run("press 70 122 300\npress 70 122 700\npinch 195 500 2 300\n"), 0);
    EXPECT_EQ(longPresses, 1);  // only the press that lasted past 0.5 s
    EXPECT_NEAR(pinchScale, 2, 1e-9);
}

TEST(HostRun, ForcePressPeeksCommitsOrHoldsForADrag) {
    HostRun r;
    std::vector<std::string> log;
    gfx::Point lastEnd;
    r.delegate->onLaunch = [&](ui::Application&) {
        auto firm = base::make<ui::ForcePressGestureRecognizer>([&](ui::GestureRecognizer& g) {
            auto& press = static_cast<ui::ForcePressGestureRecognizer&>(g);
            // The end is tested first, so a finger lifted at full force is logged as "ended". Full
            // force comes next and is logged once in a row, however many reports arrive at that
            // force.
            if (g.state() == ui::GestureRecognizer::State::Ended) {
                log.push_back("ended");
                // With a null view the point is not relative to the tap view, so it can be
                // compared with the script's own coordinates.
                lastEnd = g.locationInView(nullptr);
            } else if (press.force() >= 0.95 && (log.empty() || log.back() != "full")) {
                log.push_back("full");
            } else if (g.state() == ui::GestureRecognizer::State::Began) {
                log.push_back("began");
            }
        });
        r.delegate->tapView->addGestureRecognizer(firm);
    };
    // The three presses differ after their start: the plain one lifts without reaching full force,
    // the one with commit goes on to it, and the one with hold leaves the finger down for the
    // drag.
    ASSERT_EQ(r.run("forcepress 70 122 300\nforcepress 70 122 300 commit\n"
                    "forcepress 70 122 300 hold\nwait 500\ndrag 70 122 70 60 200\n"),
              0);
    // The third press has a single "ended" although a wait and a drag follow it. If the drag put
    // down a new finger, the hold would have to end before it.
    EXPECT_EQ(log, (std::vector<std::string>{"began", "ended", "began", "full", "ended", "began",
                                             "ended"}));
    // The held finger went on with the drag and lifted at its end.
    EXPECT_NEAR(lastEnd.y, 60, 1e-9);
}

TEST(HostRun, TypeAndKeyGoToTheFirstResponder) {
    HostRun r;
    ASSERT_EQ(r.run("type Hi there\nkey enter\nkey cmd+c\n"), 0);
    // Enter arrives as a carriage return. The key with cmd reaches the view as the plain letter c.
    EXPECT_EQ(r.delegate->tapView->typed, "Hi there\rc");
}

TEST(HostRun, RotateTurnsTheScreenWhenTheAppAllowsIt) {
    HostRun r;
    auto tree = r.dir / "tree.json";
    ASSERT_EQ(r.run("rotate\ndump " + tree.string() + "\n"), 0);
    json dump = readJSON(tree);
    EXPECT_EQ(dump["screen"]["orientation"], "landscape");
    // The window takes the turned size along with the screen.
    EXPECT_EQ(dump["windows"][0]["frame"], json::array({0, 0, 844, 390}));

    HostRun portraitOnly;
    // The app refuses landscape through its own mask. The script line then does nothing, and the
    // run still ends with 0.
    portraitOnly.delegate->orientations = ui::InterfaceOrientationMaskPortrait;
    auto tree2 = portraitOnly.dir / "tree.json";
    ASSERT_EQ(portraitOnly.run("rotate\ndump " + tree2.string() + "\n"), 0);
    EXPECT_EQ(readJSON(tree2)["screen"]["orientation"], "portrait");
}

// A root controller that says which orientations it takes and hears size transitions.
class TurningController : public ui::ViewController {
  public:
    // Read whenever the controller is asked, so a test can restrict it before the run by setting
    // the field.
    ui::InterfaceOrientationMask mask = ui::InterfaceOrientationMaskAllButUpsideDown;
    std::vector<gfx::Size> sizes;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override { return mask; }
    void viewWillTransitionToSize(
        gfx::Size size,
        const std::shared_ptr<ui::TransitionCoordinator>& coordinator) override {
        // Noted before the base class is called, so the entry stands for the announcement itself.
        // The base call keeps the usual handling in place.
        sizes.push_back(size);
        ui::ViewController::viewWillTransitionToSize(size, coordinator);
    }
};

TEST(HostRun, RotateRunsASizeTransitionThroughTheRootController) {
    HostRun r;
    auto controller = base::make<TurningController>();
    // The controller is installed during launch, so it is already the root when the first rotate
    // line runs.
    r.delegate->onLaunch = [&](ui::Application&) {
        r.delegate->window->setRootViewController(controller);
    };
    auto tree = r.dir / "tree.json";
    // The wait lets time pass for the first turn before the dump. The second rotate turns the
    // screen back, so two sizes must be recorded, landscape first and then portrait.
    ASSERT_EQ(r.run("rotate\nwait 500\ndump " + tree.string() + "\nrotate\n"), 0);
    EXPECT_EQ(controller->sizes, (std::vector<gfx::Size>{{844, 390}, {390, 844}}));
    json dump = readJSON(tree);
    EXPECT_EQ(dump["screen"]["orientation"], "landscape");

    // A controller that only takes portrait keeps the screen as it is.
    HostRun refused;
    auto portrait = base::make<TurningController>();
    portrait->mask = ui::InterfaceOrientationMaskPortrait;
    refused.delegate->onLaunch = [&](ui::Application&) {
        refused.delegate->window->setRootViewController(portrait);
    };
    auto tree2 = refused.dir / "tree.json";
    ASSERT_EQ(refused.run("rotate\ndump " + tree2.string() + "\n"), 0);
    // The refusal must come before the transition: a controller that rejects the orientation is
    // not even told of a new size.
    EXPECT_TRUE(portrait->sizes.empty());
    EXPECT_EQ(readJSON(tree2)["screen"]["orientation"], "portrait");
}

TEST(HostRun, LocaleEventChangesTheLocaleAndTheLayoutDirection) {
    HostRun r;
    int notices = 0;
    // The token is held outside the launch callback, so the observation is not tied to that
    // callback's scope.
    std::shared_ptr<base::ObserverToken> token;
    r.delegate->onLaunch = [&](ui::Application&) {
        token = base::NotificationCenter::defaultCenter().addObserver(
            base::Locale::currentLocaleDidChangeNotification, nullptr, nullptr,
            [&](const base::Notification&) { ++notices; });
    };
    // This is the locale of the test process. The run changes it twice, to en_GB and then to
    // ar_EG, and has to put it back at the end.
    std::string before = base::Locale::current().identifier();
    std::string during;
    int noticesDuring = 0;
    bool rightToLeft = false;
    r.delegate->fetchResult = ui::BackgroundFetchResult::NoData;
    // The test hook serves as a probe: it is called after the script's locale line and while the
    // run's settings are still in force. Reading them after the run would show the restored locale
    // instead.
    r.delegate->onRunTest = [&](ui::Application& app, const std::string& name) {
        during = base::Locale::current().identifier();
        // The count is copied here because restoring the locale at the end of the run may send
        // further notices.
        noticesDuring = notices;
        rightToLeft = r.delegate->tapView->traitCollection().isRightToLeft();
        // Reporting start and finish at once lets the run end normally without waiting.
        app.startedTest(name);
        app.finishedTest(name);
        return true;
    };
    ASSERT_EQ(r.run("locale ar_EG\n", {"--locale", "en_GB", "--run-test", "probe"}), 0);
    EXPECT_EQ(during, "ar_EG");
    EXPECT_TRUE(rightToLeft);
    // The observer is added at launch, after the locale option has been applied, so it hears just
    // the change made by the script.
    EXPECT_EQ(noticesDuring, 1);
    EXPECT_EQ(base::Locale::current().identifier(), before);
}

TEST(HostRun, RunTestWaitsForTheTestAndRecordsIt) {
    HostRun r;
    std::shared_ptr<base::Timer> timer;
    r.delegate->onRunTest = [&](ui::Application& app, const std::string& name) {
        app.startedTest(name);
        // The name is copied because the timer fires after this callback has returned; the
        // application is still there then and can be captured by reference.
        timer = base::Timer::scheduledTimerWithTimeInterval(2, false, [&app, name](base::Timer&) {
            app.finishedTest(name, base::Value::dictionary({{"frames", 120}}));
        });
        // True tells the host that the test was accepted. Its end is reported later, and the run
        // has to stay alive until then.
        return true;
    };
    writeText(r.dir / "options.json", R"({"iterations": 3})");
    testing::internal::CaptureStdout();
    EXPECT_EQ(
        r.run("", {"--run-test", "scroll", "--test-options", (r.dir / "options.json").string()}),
        0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Test scroll started"), std::string::npos);
    // The duration is the timer's 2 s on the run's clock, exact to the millisecond, which real
    // time would not give.
    EXPECT_NE(out.find("Test scroll finished in 2.000 s"), std::string::npos) << out;
    EXPECT_EQ(r.delegate->testsRun, std::vector<std::string>{"scroll"});
    json results = readJSON(r.data() / "test-results.json");
    ASSERT_EQ(results["tests"].size(), 1u);
    EXPECT_EQ(results["tests"][0]["name"], "scroll");
    EXPECT_EQ(results["tests"][0]["status"], "finished");
    EXPECT_DOUBLE_EQ(results["tests"][0]["duration"].get<double>(), 2.0);
    // Values passed to finishedTest are stored under a key of their own, apart from the name,
    // status and duration.
    EXPECT_EQ(results["tests"][0]["extraResults"]["frames"], 120);
}

TEST(HostRun, RunTestFailsWhenTheTestFailsOrNeverStarts) {
    HostRun failing;
    failing.delegate->onRunTest = [](ui::Application& app, const std::string& name) {
        app.startedTest(name);
        app.failedTest(name, std::string("no table"));
        return true;
    };
    testing::internal::CaptureStdout();
    // A failed test turns into exit code 1, and the reason given by the app is part of the printed
    // line.
    EXPECT_EQ(failing.run("", {"--run-test", "scroll"}), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Test scroll failed: no table"),
              std::string::npos);

    HostRun unknown;
    testing::internal::CaptureStderr();
    // No test hook is set here, so the name is not taken up. That is reported on standard error,
    // while results of started tests go to standard output.
    EXPECT_EQ(unknown.run("", {"--run-test", "nothing"}), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("test nothing did not start"),
              std::string::npos);

    HostRun hanging;
    hanging.delegate->onRunTest = [](ui::Application& app, const std::string& name) {
        // The test is started but not finished, so the run has to give up by itself. It reports
        // this as a failure of the test, not as one that did not start.
        app.startedTest(name);
        return true;
    };
    testing::internal::CaptureStdout();
    EXPECT_EQ(hanging.run("", {"--run-test", "forever"}), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Test forever failed: timed out"),
              std::string::npos);
}

// An application that is its own delegate and whose launch is a test.
class LaunchTestApp : public ui::Application, public ui::ApplicationDelegate {
  public:
    // Giving a name here makes the launch itself the test: the host does not have to call a test
    // hook to start it.
    std::optional<std::string> extendedLaunchTestName() const override { return "launch"; }
    bool didFinishLaunching(ui::Application& app, const ui::LaunchOptions&) override {
        // Asked during launch and kept, because the test looks at the answer after the run is
        // over.
        recordedLaunch = shouldRecordExtendedLaunchTime();
        window = base::make<ui::Window>();
        window->makeKeyAndVisible();
        // The launch counts as finished when the app says so, here 1.5 s later, and not when this
        // method returns.
        timer = base::Timer::scheduledTimerWithTimeInterval(
            1.5, false, [&app](base::Timer&) { app.finishedTest("launch"); });
        return true;
    }
    bool recordedLaunch = false;
    // The window and the timer are members so that they last beyond the launch method.
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<base::Timer> timer;
};

TEST(HostRun, ExtendedLaunchTestRunsFromLaunchUntilTheAppFinishesIt) {
    testing_support::TempDir dir;
    ui::host::HostOptionsError error;
    // This run goes to the host directly instead of through HostRun, because the app class is to
    // be its own delegate.
    auto options = ui::host::parseHostOptions(
        {"--headless", "--data-dir", dir.str(), "--run-test", "launch"}, error);
    ASSERT_TRUE(options);
    std::shared_ptr<LaunchTestApp> app;
    testing::internal::CaptureStdout();
    // No delegate is passed, and the factory makes the application. A copy of the pointer is kept
    // outside so that the app can be examined after the run.
    int code = ui::host::run(*options, nullptr, [&] {
        app = std::make_shared<LaunchTestApp>();
        return app;
    });
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0) << out;
    EXPECT_TRUE(app->recordedLaunch);
    // The class has two bases, so its delegate part may lie at another address than the object
    // itself. The cast gives the pointer that the application would have stored.
    EXPECT_EQ(app->delegate().get(), static_cast<ui::ApplicationDelegate*>(app.get()));
    EXPECT_NE(out.find("Test launch finished in 1.500 s"), std::string::npos) << out;
}

}  // namespace
