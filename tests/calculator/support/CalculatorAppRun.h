#pragma once
// Runs the whole calculator app in-process through the host, headless, with
// a data directory, a runtime directory (pasteboard, notification bus) and a
// shared-preferences folder of the test's own, and reads the host's view dumps.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "support/HostRun.h"

namespace calculator_testing {

// The app's delegate with a hook after launch (timers for later moments of the run).
class TestAppDelegate : public AppDelegate {
  public:
    std::function<void(TestAppDelegate&)> onLaunch;
    bool didFinishLaunching(ui::Application& application,
                            const ui::LaunchOptions& options) override;
};

// The app through support/HostRun.h with --locale en_US unless a run gives one.
class AppRun : public testing_support::HostRun {
  public:
    AppRun();
    ~AppRun();

    // A fresh delegate each run; the data directory stays, so a second run is a relaunch.
    int run(const std::string& script, const std::vector<std::string>& arguments = {});

    // The clicks the app played so far (the audio sink in its data directory).
    size_t clicks() const;

    std::shared_ptr<TestAppDelegate> delegate;
    // Set before run(): called on the new delegate.
    std::function<void(TestAppDelegate&)> onLaunch;
};

// The display's value text and its mode label text.
std::optional<std::string> displayValueText(const testing_support::DumpNode& dump);
std::optional<std::string> modeLabelText(const testing_support::DumpNode& dump);
// The keys of the grid on screen, in view order.
std::vector<testing_support::DumpNode> shownKeys(const testing_support::DumpNode& dump);
// The key with that title (absent when none).
testing_support::DumpNode keyTitled(const testing_support::DumpNode& dump,
                                    const std::string& title);

}  // namespace calculator_testing
