/*
 * Plays the application in host tests, writing down what the host asks of it and answering from
 * fields a test sets. A test makes a HostRun, fills in the answer fields and hooks on its
 * delegate, calls run() with a script, then reads the recorded fields. The host gets that very
 * delegate, not a copy, which is why the records can still be read once the run is over. Nothing
 * here clears them, so a second run on the same HostRun adds to the lists of the first.
 */
#pragma once
// A tiny app for the host tests: a delegate that records every callback it
// gets, builds a window with one tappable view, and answers fetches, quick
// actions, URLs, activities, restoration and tests as the test tells it; and
// helpers to run the host in-process on a script.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/Timer.h"
#include "support/HostRun.h"
#include "ui/app/Application.h"
#include "ui/app/ApplicationDelegate.h"
#include "ui/app/UserActivity.h"
#include "ui/host/Host.h"
#include "ui/host/HostOptions.h"
#include "ui/views/View.h"
#include "ui/views/Window.h"

namespace host_test {

// Counts the touches that end in it.
class TapView : public ui::View {
  public:
    std::string className() const override { return "TapView"; }
    std::optional<std::string> dumpText() const override { return "taps " + std::to_string(taps); }
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override {
        (void)touches;
        (void)event;
        // Goes up once per call, not per touch: two touches that end in the same set add 1.
        ++taps;
    }
    bool canBecomeFirstResponder() const override { return true; }
    void pressesBegan(const std::vector<ui::Press>& presses, const ui::Event& event) override {
        (void)event;
        // Joins the characters of all presses in order, across calls too: "a" and then "bc" leave
        // "abc".
        for (const auto& p : presses)
            typed += p.key.characters;
    }
    int taps = 0;
    std::string typed;
};

// The calls list names callbacks in the order they came, but not all of them: the save and restore
// questions, willEncodeRestorableState and supportedInterfaceOrientations leave no trace, and
// runTest adds to testsRun instead.
class TestDelegate : public ui::ApplicationDelegate {
  public:
    // --- What happened --------------------------------------------------------------
    std::vector<std::string> calls;
    ui::LaunchOptions launchOptions;
    std::vector<std::string> openedURLs;
    std::vector<ui::ShortcutItem> shortcuts;
    std::vector<std::shared_ptr<ui::UserActivity>> activities;
    std::optional<std::string> restoredValue;
    std::vector<std::string> testsRun;
    // Null until didFinishLaunching builds it. This pointer and tapView keep both objects within
    // reach of a test after the run.
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<TapView> tapView;

    // --- How to answer ----------------------------------------------------------------
    std::optional<ui::BackgroundFetchResult> fetchResult = ui::BackgroundFetchResult::NewData;
    double fetchDelay = 0;  // seconds on the clock before the fetch completes
    bool saveState = true;
    std::string stateToSave = "saved-state";
    std::function<void(ui::Application&)> onLaunch;
    std::function<void(ui::Application&)> onBackground;
    // When unset, runTest still records the name but answers false.
    std::function<bool(ui::Application&, const std::string&)> onRunTest;
    std::optional<ui::InterfaceOrientationMask> orientations;

    bool willFinishLaunching(ui::Application&, const ui::LaunchOptions& options) override {
        calls.push_back("willFinishLaunching");
        launchOptions = options;
        return true;
    }
    bool didFinishLaunching(ui::Application& app, const ui::LaunchOptions&) override {
        calls.push_back("didFinishLaunching");
        window = base::make<ui::Window>();
        window->setBackgroundColor(gfx::Color::white());
        tapView = base::make<TapView>();
        // Spans x 20 to 120 and y 100 to 144 in the window, so a tap at (70, 122) hits its centre.
        tapView->setFrame({{20, 100}, {100, 44}});
        tapView->setBackgroundColor(gfx::Color(1, 0, 0, 1));
        window->addSubview(tapView);
        window->makeKeyAndVisible();
        tapView->becomeFirstResponder();
        // Runs last, so the hook finds window and tapView already in place.
        if (onLaunch)
            onLaunch(app);
        return true;
    }
    bool openURL(ui::Application&, const base::URL& url, const ui::OpenURLOptions&) override {
        calls.push_back("openURL");
        openedURLs.push_back(url.absoluteString());
        return true;
    }
    void performActionForShortcutItem(ui::Application&,
                                      const ui::ShortcutItem& item,
                                      std::function<void(bool)> completion) override {
        calls.push_back("performActionForShortcutItem");
        shortcuts.push_back(item);
        completion(true);
    }
    bool willContinueUserActivity(ui::Application&, const std::string&) override {
        calls.push_back("willContinueUserActivity");
        return true;
    }
    bool continueUserActivity(ui::Application&,
                              const std::shared_ptr<ui::UserActivity>& activity,
                              RestorationHandler) override {
        calls.push_back("continueUserActivity");
        // Keeps the shared activity itself, so later changes to it show here too. The restoration
        // handler is never called.
        activities.push_back(activity);
        return true;
    }
    void didBecomeActive(ui::Application&) override { calls.push_back("didBecomeActive"); }
    void willResignActive(ui::Application&) override { calls.push_back("willResignActive"); }
    void didEnterBackground(ui::Application& app) override {
        calls.push_back("didEnterBackground");
        if (onBackground)
            onBackground(app);
    }
    void willEnterForeground(ui::Application&) override { calls.push_back("willEnterForeground"); }
    void willTerminate(ui::Application&) override { calls.push_back("willTerminate"); }
    void performFetch(ui::Application&,
                      std::function<void(ui::BackgroundFetchResult)> completion) override {
        calls.push_back("performFetch");
        if (!fetchResult)
            return;  // never completes
        auto result = *fetchResult;
        if (fetchDelay <= 0) {
            completion(result);
            return;
        }
        // Fires once, as false means no repeat. The lambda holds its own copies of completion and
        // result because the locals are gone by then.
        base::Timer::scheduledTimerWithTimeInterval(
            fetchDelay, false, [completion, result](base::Timer&) { completion(result); });
    }
    bool shouldSaveApplicationState(ui::Application&, base::KeyedArchiver&) override {
        return saveState;
    }
    bool shouldRestoreApplicationState(ui::Application&, base::KeyedUnarchiver&) override {
        return true;
    }
    void willEncodeRestorableState(ui::Application&, base::KeyedArchiver& coder) override {
        // The key must match the one in didDecodeRestorableState, or the value would not come
        // back.
        coder.encodeString(stateToSave, "state");
    }
    void didDecodeRestorableState(ui::Application&, base::KeyedUnarchiver& coder) override {
        calls.push_back("didDecodeRestorableState");
        restoredValue = coder.decodeStringForKey("state");
    }
    std::optional<ui::InterfaceOrientationMask> supportedInterfaceOrientations(
        ui::Application&,
        const ui::Window*) override {
        return orientations;
    }
    bool runTest(ui::Application& app, const std::string& name, const base::Value&) override {
        testsRun.push_back(name);
        return onRunTest ? onRunTest(app, name) : false;
    }

    // True if the name came up at least once; for order or repeats, compare calls itself.
    bool called(const std::string& name) const {
        return std::find(calls.begin(), calls.end(), name) != calls.end();
    }
};

inline void writeText(const std::filesystem::path& path, const std::string& text) {
    // Replaces any earlier contents. The temporary stream closes at the end of the statement, so
    // the text can be read back as soon as this returns.
    std::ofstream(path) << text;
}

inline std::string readText(const std::filesystem::path& path) {
    auto text = base::readFile(path);
    // A failed read gives an empty string, so a missing file and an empty one look alike.
    return text.ok() ? *text : std::string();
}

// Runs the tiny app through the host in-process (see support/HostRun.h);
// answers the exit code. The host tests read the dumps they ask for.
class HostRun : public testing_support::HostRun {
  public:
    HostRun() { dumpAtEnd = false; }

    std::shared_ptr<TestDelegate> delegate = std::make_shared<TestDelegate>();

    int run(const std::string& script, const std::vector<std::string>& arguments = {}) {
        // The factory takes a copy of the pointer, so it shares ownership of the delegate and does
        // not depend on this object.
        auto d = delegate;
        return testing_support::HostRun::run([d] { return d; }, script, arguments).exitCode;
    }
};

}  // namespace host_test
