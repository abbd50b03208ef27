#pragma once
// Helpers for the Health app's tests: a store of the test's own, samples,
// captured log lines, and whole-app runs through the host, headless, with a
// data directory (and behaviour settings) of the test's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "VLAppDelegate.h"
#include "VLUserActivityResponder.h"
#include "health/PVHealthStore.h"
#include "health/PVMedicalIDData.h"
#include "health/PVQuantitySample.h"
#include "support/HostRun.h"
#include "ui/controllers/AlertController.h"
#include "ui/views/Screen.h"

namespace health_testing {

// Saves and waits for the store's answer.
void save(const std::shared_ptr<health::PVHealthStore>& store,
          std::vector<health::PVObjectPtr> objects);
void remove(const std::shared_ptr<health::PVHealthStore>& store, health::PVObjectPtr object);
health::PVQuantitySamplePtr quantity(const char* identifier,
                                     const char* unit,
                                     double value,
                                     double start);

// The stored medical ID, and saving one, waiting for the store's answer.
std::optional<health::PVMedicalIDData> fetchMedicalID(
    const std::shared_ptr<health::PVHealthStore>& store);
void updateMedicalID(const std::shared_ptr<health::PVHealthStore>& store,
                     health::PVMedicalIDData record);

// A root screen that takes part in the activity tree, as the app's root does.
class ActivityRootScreen : public ui::ViewController, public VLUserActivityResponder {
  public:
    void applyChangeActivity(const base::Value&) override {}
    std::shared_ptr<VLUserActivityResponder> applyTransitionActivity(const base::Value&) override {
        return VLEmptyUserActivityResponder::emptyUserActivityResponder();
    }
};

// What a screen test of the app sets up around it: the en_US locale, the app's
// data folder, behaviour settings, the contacts folder and the app's resources
// under the test's folder, and a 390x844 main screen.
class ScreenTestEnvironment {
  public:
    // Sets them up under `dir`, with `behaviorJSON` as the behaviour settings;
    // answers the main screen.
    std::shared_ptr<ui::Screen> setUp(const std::filesystem::path& dir,
                                      const std::string& behaviorJSON);
    void writeBehavior(const std::string& json) const;
    // Puts the defaults back.
    void tearDown() const;

  private:
    std::filesystem::path dir_;
};

// Chooses the alert's action with that title, as a tap on it would; a
// missing title fails the test.
void chooseAlertAction(const std::shared_ptr<ui::AlertController>& alert, const std::string& title);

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

// The app through support/HostRun.h on a 390x844 phone at scale 3 in en_US,
// with behaviour settings of the test's own.
class HealthAppRun : public testing_support::HostRun {
  public:
    HealthAppRun();
    ~HealthAppRun();

    // <data>/Health/behavior.json.
    void writeBehavior(const std::string& json);
    // Onboarding done, splash seen, with or without telephony.
    void setUpSeenApp(bool telephony = true);

    // A fresh delegate each run; the data directory stays (a second run is a relaunch).
    int run(const std::string& script, const std::vector<std::string>& arguments = {});

    std::shared_ptr<TestAppDelegate> delegate;
    std::function<void(TestAppDelegate&)> onLaunch;
};

}  // namespace health_testing
