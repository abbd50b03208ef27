/*
 * Builds a temporary app environment around each test and opens category screens in it. A test
 * usually makes samples with quantity() or category(), stores them with save() and then calls
 * open(), which creates the profile on first use, shows the screen and waits for its date ranges.
 * Time moves when settle() advances the manual clock, after which queued work and layout run.
 * Several settings are process-wide, so the constructor installs them before the store is made and
 * the destructor takes them back.
 */
#pragma once
// A category screen over a real store: a folder of the test's own, a manual
// clock at noon of 20 March 2024 in UTC, the app's string tables, a window
// whose navigation controller shows the screen, and the loopback video
// service behind the video setting.

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VLProfile.h"
#include "VLUserActivityManager.h"
#include "VideoServer.h"
#include "ViewControllers/HealthData/VLHealthDataCategoryViewController.h"
#include "ViewControllers/HealthData/Video/VLVideoURLManager.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "health/PVCategorySample.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantitySample.h"
#include "healthui/PVDisplayCategoryController.h"
#include "healthui/PVDisplayTypeController.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"
#include "ui/controllers/NavigationController.h"
#include "ui/lists/TableView.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace category_test {

// The string must be a valid ISO 8601 date, because the parsed result is dereferenced without a
// check.
inline base::Date at(const char* iso) {
    return *base::Date::fromISO8601(iso);
}

class CategoryFixture : public ::testing::Test {
  protected:
    // The clock and the time zone are fixed in the initialiser list, so everything built in the
    // body already sees noon UTC.
    CategoryFixture() : clock_(at("2024-03-20T12:00:00Z")), zone_("UTC") {
        // The data directory is set and created before the store and the video setting, which
        // keeps the test's files under its own temporary folder.
        base::setApplicationDataDirectory(dir_.path() / "app");
        std::filesystem::create_directories(dir_.path() / "app");
        base::Bundle::setMainResourcePath(testing_support::sourceDir() / "health" / "Resources");
        store_ = std::make_shared<health::PVHealthStore>(dir_.path() / "store");
        // The server has to be started before its base URL is read. EXPECT is used because
        // GoogleTest's fatal assertions return from the function, which a constructor does not
        // allow.
        EXPECT_TRUE(server_.start());
        setVideoBase(server_.baseURL());
    }
    ~CategoryFixture() override {
        // The window goes first, then the run loop is drained while the store and profile still
        // exist, so work left in the queue does not run after they are gone. The setting and paths
        // are cleared last, or they would carry over into the next test.
        window_.reset();
        base::RunLoop::main().runUntilIdle();
        base::UserDefaults::standardUserDefaults()->removeObjectForKey(
            kPVInternalSettingsKeyVideoPlaybackServerURL);
        base::Bundle::setMainResourcePath({});
        base::setApplicationDataDirectory({});
    }

    // Made on first use: its date ranges are read once, so save samples first.
    const std::shared_ptr<VLProfile>& profile() {
        if (!profile_)
            profile_ = std::make_shared<VLProfile>(store_);
        return profile_;
    }

    // Replaces the address stored by the constructor, so a test can point the screen at another
    // server.
    void setVideoBase(const std::string& base) {
        base::UserDefaults::standardUserDefaults()->setObject(
            base::Value(base), kPVInternalSettingsKeyVideoPlaybackServerURL);
    }

    healthui::PVDisplayCategoryPtr categoryWithID(int64_t id) {
        return profile()->displayCategoryController()->categoryWithID(id);
    }
    healthui::PVDisplayTypePtr type(int64_t identifier) {
        return profile()->displayTypeController()->displayTypeWithIdentifier(identifier);
    }

    // The screen of a category, shown in a window when asked, with its date
    // ranges loaded.
    std::shared_ptr<VLHealthDataCategoryViewController> open(int64_t categoryID,
                                                             bool shown = true) {
        // Looking up the category creates the profile if there is none yet, so samples meant for
        // the first read of the date ranges must be saved before this call.
        auto category = categoryWithID(categoryID);
        auto types =
            profile()->displayTypeController()->displayTypesForCategoryIdentifier(categoryID);
        if (categoryID == 11) {
            // As the tab root opens the heart category.
            types.push_back(type(13));
            types.push_back(type(6));
        }
        auto screen = base::make<VLHealthDataCategoryViewController>(
            types, profile(), category->displayName(), category);
        // Hand-off records from this screen down.
        profile()->userActivityManager()->setRootViewController(screen);
        // When not shown, the screen gets no window, and settle() then skips layout unless an
        // earlier call made one.
        if (shown) {
            // Below a root of its own, so that the screen can be popped.
            navigation_ = base::make<ui::NavigationController>(base::make<ui::ViewController>());
            auto device = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
            window_ = base::make<ui::Window>(device);
            window_->setRootViewController(navigation_);
            window_->makeKeyAndVisible();
            // Pushed without animation, so there is no transition to wait for.
            navigation_->pushViewController(screen, false);
        }
        // The ranges load asynchronously. An empty result also ends the wait, since this asks only
        // whether a result exists.
        EXPECT_TRUE(runUntil([&] {
            return profile()->sampleTypeDateRangeController()->dateRangesBySampleType().has_value();
        }));
        settle();
        return screen;
    }

    // Advancing the clock makes timers due, and the first drain runs them. Layout follows, and the
    // second drain handles whatever layout queued. Each call moves time on: two default calls
    // after noon leave the clock at 12:00:02.
    void settle(double seconds = 1) {
        clock_->advance(seconds);
        base::RunLoop::main().runUntilIdle();
        if (window_)
            window_->layoutIfNeeded();
        base::RunLoop::main().runUntilIdle();
    }
    // Returns false if the condition does not hold within the limit of 10, so callers have to
    // check the result.
    bool runUntil(const std::function<bool()>& predicate) {
        return base::RunLoop::main().runUntil(predicate, 10);
    }

    void save(const std::vector<health::PVObjectPtr>& objects) {
        // Blocks this thread without running the main run loop, so the store must complete the
        // save elsewhere or before saveObjects returns. Waiting also keeps the promise alive for
        // the callback, which captures it by reference.
        std::promise<bool> done;
        store_->saveObjects(objects,
                            [&](bool ok, std::optional<base::Error>) { done.set_value(ok); });
        // A fatal assertion returns from this helper but does not stop the calling test.
        ASSERT_TRUE(done.get_future().get());
    }
    // Only builds the sample; nothing is stored until it is passed to save(). The unit string must
    // suit the quantity type.
    health::PVObjectPtr quantity(const char* type,
                                 double value,
                                 const char* unit,
                                 const char* start,
                                 const char* end) {
        return health::PVQuantitySample::quantitySampleWithType(
            health::PVObjectType::quantityTypeForIdentifier(type),
            health::PVQuantity::quantityWithUnit(health::PVUnit::unitFromString(unit), value),
            at(start), at(end));
    }
    health::PVObjectPtr category(const char* type,
                                 int64_t value,
                                 const char* start,
                                 const char* end) {
        return health::PVCategorySample::categorySampleWithType(
            health::PVObjectType::categoryTypeForIdentifier(type), value, at(start), at(end));
    }
    // Waits until the date ranges include the newest save.
    void reloadRanges(size_t expectedTypes) {
        EXPECT_TRUE(runUntil([&] {
            // Counts sample types, not samples. If two types are already loaded, another sample of
            // one of them leaves the count at two, so waiting for two ends at once; pass a number
            // that the new save raises.
            auto ranges = profile()->sampleTypeDateRangeController()->dateRangesBySampleType();
            return ranges && ranges->size() >= expectedTypes;
        }));
        settle();
    }

    // Keeps order and duplicates, so comparing the result checks the sequence of the types as well
    // as their presence.
    static std::vector<int64_t> identifiers(const std::vector<healthui::PVDisplayTypePtr>& list) {
        std::vector<int64_t> ids;
        for (const auto& t : list)
            ids.push_back(t->displayTypeIdentifier());
        return ids;
    }

    // Declared first, so it is destroyed last, after the store, profile and window that may still
    // use files in the folder.
    testing_support::TempDir dir_;
    base::ScopedManualClock clock_;
    testing_support::ScopedTimeZone zone_;
    std::shared_ptr<health::PVHealthStore> store_;
    // Empty until profile() is first called.
    std::shared_ptr<VLProfile> profile_;
    videoserver::VideoServer server_;
    std::shared_ptr<ui::NavigationController> navigation_;
    std::shared_ptr<ui::Window> window_;
};

}  // namespace category_test
