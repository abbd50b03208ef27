/*
 * Sets up and takes down everything a Sources screen reads from, and hides the waiting that its
 * asynchronous answers call for. The constructor points the process-wide folders into one
 * temporary directory before it makes the store, the profile and the window, and the destructor
 * undoes this in stages. Tests install apps and save samples, put a screen in the window with
 * show(), and then call settle() or settleUntil() before they read rows through text() and
 * texts(). The manual clock moves only when it is told to, and both waiting helpers advance it.
 */
#pragma once
// The Sources screens over a real store: a folder of the test's own with the
// store, an app registry, the shared defaults and the behaviour settings; a
// manual clock; a 390x844 window with a navigation controller; helpers that
// save samples as a source (optionally from a device) and wait for answers.

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VLProfile.h"
#include "VLUserActivityManager.h"
#include "base/AppRegistry.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Logger.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "health/PVBehavior.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantitySample.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVNavigationController.h"
#include "support/HealthTestSupport.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace sources_test {

// Being inline, these constants are one object each across the test files that include the header.
inline const health::PVSource kPhone("Handset",
                                     "com.quenvar.health.phone",
                                     health::PVSource::Kind::LocalDevice);
inline const health::PVSource kWatch("Wrist",
                                     "com.quenvar.health.watch",
                                     health::PVSource::Kind::PairedWatch);
inline const health::PVSource kGym("Gym",
                                   health::PVDeviceConnectedGymIdentifier,
                                   health::PVSource::Kind::ConnectedGym);
// No kind is given here, so the source takes the constructor's default.
inline const health::PVSource kRunner("Runner", "com.example.runner");
inline const health::PVSource kGone("Gone Diary", "com.example.gone");

class SourcesFixture : public ::testing::Test {
  protected:
    // The folder settings are process-wide and come before the store and the profile, so that both
    // start on the test's own files.
    SourcesFixture() : clock_(*base::Date::fromISO8601("2024-03-20T14:00:00Z")), zone_("UTC") {
        base::setApplicationDataDirectory(dir_.path() / "app");
        std::filesystem::create_directories(dir_.path() / "app");
        base::Bundle::setMainResourcePath(testing_support::sourceDir() / "health" / "Resources");
        base::AppRegistry::setDirectory(dir_.path() / "apps");
        base::UserDefaults::setSharedDefaultsDirectory(dir_.path() / "shared");
        health::PVBehavior::setSettingsFilePath(dir_.path() / "behavior.json");
        health::PVHealthStore::Options options;
        options.busyTimeoutMilliseconds = 0;
        store_ = std::make_shared<health::PVHealthStore>(dir_.path() / "store", options);
        profile_ = std::make_shared<VLProfile>(store_);
        window_ = base::make<ui::Window>(
            std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844")));
        window_->makeKeyAndVisible();
        // Keeps the old threshold for the destructor, then drops log messages below Fault while
        // the test runs.
        threshold_ = base::Logger::threshold();
        base::Logger::setThreshold(base::LogLevel::Fault);
    }
    // Work still queued may refer to the screens or the profile, so the run loop is emptied after
    // the window goes and again after the profile goes. The process-wide settings are cleared only
    // then.
    ~SourcesFixture() override {
        window_.reset();
        base::RunLoop::main().runUntilIdle();
        profile_.reset();
        base::RunLoop::main().runUntilIdle();
        base::Logger::setThreshold(threshold_);
        health::PVBehavior::setSettingsFilePath({});
        base::UserDefaults::setSharedDefaultsDirectory({});
        base::AppRegistry::setDirectory({});
        base::Bundle::setMainResourcePath({});
        base::setApplicationDataDirectory({});
    }

    // Another store (and profile) in a folder of its own.
    void useFreshStore(int number) {
        // Takes the current screen off the window and runs what it had queued before the store and
        // the profile are replaced. The number names the folder, so 2 gives "store2", and using a
        // number twice in one test opens the same folder again.
        window_->setRootViewController(nullptr);
        base::RunLoop::main().runUntilIdle();
        health::PVHealthStore::Options options;
        options.busyTimeoutMilliseconds = 0;
        store_ = std::make_shared<health::PVHealthStore>(
            dir_.path() / ("store" + std::to_string(number)), options);
        profile_ = std::make_shared<VLProfile>(store_);
    }
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before reload() reads it.
    void writeBehavior(const std::string& json) {
        std::ofstream(dir_.path() / "behavior.json") << json;
        health::PVBehavior::reload();
    }
    // ASSERT in a helper ends the helper, not the test: a failed install is recorded and the
    // calling test carries on.
    void install(const health::PVSource& app, base::Value info = base::Value::dictionary()) {
        ASSERT_FALSE(base::AppRegistry::install(app.bundleIdentifier(), app.name(), info));
    }
    // Saves a heart rate and a step count as the source, from the device when given.
    void save(const health::PVSource& source,
              std::optional<health::PVDevice> device = std::nullopt,
              std::vector<const char*> types = {health::PVQuantityTypeIdentifierHeartRate}) {
        std::vector<health::PVObjectPtr> objects;
        // Raised by 60 before each use, so two types give samples that start at 60 and 120 and
        // never share a start.
        double start = 0;
        for (const char* type : types) {
            // Compares text, not pointers. Types other than heart rate get the unit "count", so
            // they have to be types measured in counts.
            const bool heart = std::string(type) == health::PVQuantityTypeIdentifierHeartRate;
            auto sample =
                health_testing::quantity(type, heart ? "count/min" : "count", 70, start += 60);
            // The source and the device belong to the sample, so both are set before it is saved.
            sample->_setSourceRevision(health::PVSourceRevision(source));
            sample->_setDevice(device);
            objects.push_back(sample);
        }
        health_testing::save(store_, std::move(objects));
    }
    // Pushes the screen as the root of a navigation controller in the window.
    std::shared_ptr<ui::NavigationController> show(
        const std::shared_ptr<ui::ViewController>& root) {
        auto navigation = base::make<healthui::PVNavigationController>(root);
        window_->setRootViewController(navigation);
        window_->layoutIfNeeded();
        return navigation;
    }
    // Lets the store answer and the main queue run until done() holds.
    template <class Predicate>
    bool settleUntil(Predicate done) {
        // Returns what runUntil reports, so a test can assert that the condition was met.
        return base::RunLoop::main().runUntil(
            [&] {
                // Each check moves the clock half a second, so work delayed by that clock comes
                // due. The number of checks varies, so the time afterwards is not exact.
                clock_->advance(0.5);
                return done();
            },
            10);
    }
    // The store answers in order: a probe call after the screen's requests
    // answers after them.
    void settle() {
        // Blocks the calling thread until the store answers, which relies on the answer coming
        // from another thread; the main queue does not run during the wait.
        std::promise<void> probe;
        store_->allSourcesWithCompletion([&](auto, auto) { probe.set_value(); });
        probe.get_future().wait();
        // Three rounds move the clock three seconds in total, which lets work that schedules
        // further delayed work finish. The last run after the loop handles what the final advance
        // made due.
        for (int i = 0; i < 3; ++i) {
            base::RunLoop::main().runUntilIdle();
            clock_->advance(1);
        }
        base::RunLoop::main().runUntilIdle();
    }
    // Asks the data source rather than the table's visible cells, so rows outside the window can
    // be read too. A missing cell or label gives an empty string.
    static std::string text(ui::TableView& table, int64_t section, int64_t row) {
        auto cell = table.dataSource()->cellForRowAtIndexPath(table, {section, row});
        return cell && cell->textLabel() ? cell->textLabel()->text() : std::string();
    }
    static std::vector<std::string> texts(ui::TableView& table, int64_t section) {
        std::vector<std::string> out;
        for (int64_t row = 0; row < table.dataSource()->numberOfRowsInSection(table, section);
             ++row)
            out.push_back(text(table, section, row));
        return out;
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlives the store
    // that keeps its files in it.
    testing_support::TempDir dir_;
    base::ScopedManualClock clock_;
    testing_support::ScopedTimeZone zone_;
    std::shared_ptr<health::PVHealthStore> store_;
    std::shared_ptr<VLProfile> profile_;
    std::shared_ptr<ui::Window> window_;
    base::LogLevel threshold_;
};

}  // namespace sources_test
