#pragma once
// Runs the whole calculator app in-process through the host, headless, with
// a data directory, a runtime directory (pasteboard, notification bus) and a
// shared-preferences folder of the test's own; reads the host's view dumps;
// and runs a disabled test of this executable as another process.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AppDelegate.h"
#include "gfx/Geometry.h"
#include "support/TempDir.h"

namespace calculator_testing {

using nlohmann::json;

// The app's delegate with a hook after launch (timers for later moments of the run).
class TestAppDelegate : public AppDelegate {
  public:
    std::function<void(TestAppDelegate&)> onLaunch;
    bool didFinishLaunching(ui::Application& application,
                            const ui::LaunchOptions& options) override;
};

class AppRun {
  public:
    AppRun();
    ~AppRun();
    AppRun(const AppRun&) = delete;
    AppRun& operator=(const AppRun&) = delete;

    // A fresh delegate each run; the data directory stays, so a second run is a relaunch.
    // --headless, --data-dir and (unless given) --locale en_US are added.
    int run(const std::string& script, std::vector<std::string> arguments = {});

    std::filesystem::path data() const { return dir / "data"; }
    std::filesystem::path path(const std::string& name) const { return dir / name; }
    json readJSON(const std::string& name) const;
    // The clicks the app played so far (the audio sink in its data directory).
    size_t clicks() const;

    testing_support::TempDir dir;
    std::shared_ptr<TestAppDelegate> delegate;
    // Set before run(): called on the new delegate.
    std::function<void(TestAppDelegate&)> onLaunch;
};

// Every node of the dump (or below a node) of a class, depth first.
std::vector<json> findAll(const json& node, const std::string& className);
// The display's value text and its mode label text.
std::optional<std::string> displayValueText(const json& dump);
std::optional<std::string> modeLabelText(const json& dump);
// The keys of the grid on screen, in view order.
std::vector<json> shownKeys(const json& dump);
// The key with that title.
std::optional<json> keyTitled(const json& dump, const std::string& title);
gfx::Rect frameOf(const json& node);
// "tap X Y" at the centre of the node.
std::string tapLine(const json& node);

// Runs one disabled test of this executable (DISABLED_ in its name) in a new
// process with extra environment entries; answers its exit status.
int runChildTest(const std::string& filter, const std::vector<std::string>& environment);

}  // namespace calculator_testing
