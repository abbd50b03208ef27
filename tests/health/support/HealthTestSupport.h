#pragma once
// Helpers for the Health app's tests: a store of the test's own, samples,
// captured log lines, and whole-app runs through the host, headless, with a
// data directory (and behaviour settings) of the test's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "VLAppDelegate.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantitySample.h"
#include "support/TempDir.h"

namespace health_testing {

// Saves and waits for the store's answer.
void save(const std::shared_ptr<health::PVHealthStore>& store,
          std::vector<health::PVObjectPtr> objects);
void remove(const std::shared_ptr<health::PVHealthStore>& store, health::PVObjectPtr object);
health::PVQuantitySamplePtr quantity(const char* identifier,
                                     const char* unit,
                                     double value,
                                     double start);

// Collects log lines (every level) while it lives.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> lines() const;
    bool contains(const std::string& text) const;

  private:
    static void sink(void* context, const std::string& line);
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// The app's delegate with a hook at the end of launching.
class TestAppDelegate : public VLAppDelegate {
  public:
    std::function<void(TestAppDelegate&)> onLaunch;
    bool didFinishLaunching(ui::Application& application,
                            const ui::LaunchOptions& options) override;
};

class HealthAppRun {
  public:
    HealthAppRun();
    ~HealthAppRun();
    HealthAppRun(const HealthAppRun&) = delete;
    HealthAppRun& operator=(const HealthAppRun&) = delete;

    std::filesystem::path data() const { return dir / "data"; }
    std::filesystem::path path(const std::string& name) const { return dir / name; }
    // <data>/Health/behavior.json.
    void writeBehavior(const std::string& json);
    // Onboarding done, splash seen, with or without telephony.
    void setUpSeenApp(bool telephony = true);
    void writeFile(const std::string& name, const std::string& text);

    // A fresh delegate each run; the data directory stays (a second run is a
    // relaunch). --headless, --data-dir, --size 390x844 --scale 3 are added.
    int run(const std::string& script, std::vector<std::string> arguments = {});

    testing_support::TempDir dir;
    std::shared_ptr<TestAppDelegate> delegate;
    std::function<void(TestAppDelegate&)> onLaunch;
};

}  // namespace health_testing
