// Key clicks, headless through the host with the audio sink counting them:
// touched keys click while "keyboard-audio" is on (or missing, or not a
// number), another process turning it off silences the next touch, and keys
// typed on a hardware keyboard never click.

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "VellocNotificationObserver.h"
#include "base/CrossProcessNotification.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "base/UserDefaults.h"
#include "support/CalculatorAppRun.h"
#include "support/ChildProcess.h"
#include "ui/app/SystemSound.h"

namespace {

using calculator_testing::AppRun;
using calculator_testing::TestAppDelegate;

constexpr const char* kChildValue = "CALC_KEYBOARD_AUDIO";
// The 7 and 8 keys of a 390x844 phone.
constexpr const char* kTapSeven = "tap 55 451\n";
constexpr const char* kTapEight = "tap 148 451\n";

void storeKeyboardAudio(const base::Value& value) {
    auto domain = base::make<base::UserDefaults>(kSoundsPreferencesDomain);
    domain->setObject(value, kKeyboardAudioKey);
}

// Another process sets "keyboard-audio" and posts the change; this run waits
// until the app has heard it.
void changeFromAnotherProcess(TestAppDelegate& delegate, const char* value, bool expected) {
    ASSERT_EQ(testing_support::ChildProcess::thisTest(
                  "CalculatorSoundsChild.DISABLED_WritesKeyboardAudioAndPosts",
                  {.environment = {std::string(kChildValue) + "=" + value}})
                  .wait(),
              0);
    auto controller = delegate.controller();
    ASSERT_TRUE(controller);
    EXPECT_TRUE(base::RunLoop::main().runUntil(
        [&] { return controller->soundsEnabled() == expected; }, 10));
}

TEST(CalculatorAppSounds, TouchesClickUntilAnotherProcessTurnsClicksOff) {
    AppRun app;
    std::vector<size_t> clicksAtChange;
    std::vector<std::shared_ptr<base::Timer>> timers;
    app.onLaunch = [&](TestAppDelegate& delegate) {
        auto d = &delegate;
        timers.push_back(
            base::Timer::scheduledTimerWithTimeInterval(0.6, false, [&, d](base::Timer&) {
                clicksAtChange.push_back(app.clicks());
                changeFromAnotherProcess(*d, "0", false);
            }));
        timers.push_back(
            base::Timer::scheduledTimerWithTimeInterval(1.6, false, [&, d](base::Timer&) {
                clicksAtChange.push_back(app.clicks());
                changeFromAnotherProcess(*d, "1", true);
            }));
    };
    std::string script = std::string(kTapSeven) + kTapEight + "type 123\nwait 600\n" + kTapSeven +
                         kTapEight + "type 456\nwait 1000\n" + kTapSeven;
    ASSERT_EQ(app.run(script, {"--device", "390x844"}), 0);
    // Two touches before the change, none after it, one after clicks came back on;
    // the typed keys never clicked.
    EXPECT_EQ(clicksAtChange, (std::vector<size_t>{2, 2}));
    EXPECT_EQ(app.clicks(), 3u);
    // The sink holds one click's samples for each.
    auto wav = std::filesystem::file_size(app.data() / "AudioSink" / "sounds.wav");
    EXPECT_EQ(wav, 44 + 3 * 2 * ui::SystemSound::samples(ui::SystemSoundKeyboardClick).size());
    EXPECT_EQ(ui::SystemSound::property(ui::AudioServicesPropertyKeyboardClick,
                                        ui::SystemSoundKeyboardClick),
              1u);
}

TEST(CalculatorAppSounds, StoredSettingDecidesAtLaunch) {
    struct Case {
        const char* name;
        std::optional<base::Value> stored;
        size_t clicks;
    };
    const std::vector<Case> cases = {
        {"nothing stored", std::nullopt, 2},
        {"off", base::Value(false), 0},
        {"on", base::Value(true), 2},
        {"off as a number", base::Value(int64_t{0}), 0},
        {"a text is not a number", base::Value("no"), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppRun app;
        if (c.stored)
            storeKeyboardAudio(*c.stored);
        ASSERT_EQ(app.run(std::string(kTapSeven) + kTapEight, {"--device", "390x844"}), 0);
        EXPECT_EQ(app.clicks(), c.clicks);
    }
}

// The change notice may arrive on any thread; the setting still changes on
// the main queue, where touches read it.
TEST(CalculatorAppSounds, SettingChangesOnTheMainQueue) {
    AppRun app;
    std::optional<bool> beforeMainRan;
    std::optional<bool> after;
    std::shared_ptr<base::Timer> timer;
    app.onLaunch = [&](TestAppDelegate& delegate) {
        auto d = &delegate;
        timer = base::Timer::scheduledTimerWithTimeInterval(0.1, false, [&, d](base::Timer&) {
            storeKeyboardAudio(base::Value(false));
            std::thread poster([] {
                base::CrossProcessNotification::post(kSoundsPreferencesChangedNotification);
            });
            poster.join();
            beforeMainRan = d->controller()->soundsEnabled();
            base::RunLoop::main().runUntil([&] { return !d->controller()->soundsEnabled(); }, 10);
            after = d->controller()->soundsEnabled();
        });
    };
    ASSERT_EQ(app.run("wait 300\n" + std::string(kTapSeven), {"--device", "390x844"}), 0);
    EXPECT_EQ(beforeMainRan, true);
    EXPECT_EQ(after, false);
    EXPECT_EQ(app.clicks(), 0u);
}

// The other process of the sounds tests: the settings app writing the switch.
TEST(CalculatorSoundsChild, DISABLED_WritesKeyboardAudioAndPosts) {
    const char* value = std::getenv(kChildValue);
    ASSERT_NE(value, nullptr);
    storeKeyboardAudio(base::Value(std::string(value) == "1"));
    ASSERT_TRUE(base::CrossProcessNotification::post(kSoundsPreferencesChangedNotification));
}

}  // namespace
