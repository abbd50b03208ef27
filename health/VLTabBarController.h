#pragma once
// The root of the app's window: the tabs, a Medical ID tab that cannot be
// selected again while selected, every tab switch recorded as a breadcrumb,
// restoration passed to the user-activity manager, and the export of all
// health data (confirmation, the preparing wait with cancellation, a
// background task, the share sheet and the clean-up). The flow always ends:
// when nobody is left to show the result, it cleans up at once.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VLUserActivityResponder.h"
#include "base/URL.h"
#include "healthui/PVTabBarController.h"
#include "ui/app/Application.h"

class VLExportManager;
class VLProfile;

inline constexpr const char* VLTabBarSetTabActivityKey = "_TabBarSetTabActivityKey";

class VLTabBarController : public healthui::PVTabBarController,
                           public VLUserActivityResponder,
                           public ui::TabBarControllerDelegate {
  public:
    enum ExportResult : uint64_t { Pending = 0, Finished = 1, Cancelled = 2 };
    // The share sheet leaves these out, in this order.
    static const std::vector<std::string>& excludedExportActivityTypes();

    explicit VLTabBarController(std::shared_ptr<VLProfile> profile);
    void didCreate() override;

    std::string className() const override { return "VLTabBarController"; }

    const std::shared_ptr<VLProfile>& profile() const { return profile_; }
    const std::shared_ptr<VLExportManager>& exportManager() const { return exportManager_; }

    bool exportInProgress() const { return isExporting_; }
    ExportResult exportResult() const { return exportResult_; }
    ui::BackgroundTaskIdentifier backgroundTask() const { return backgroundTask_; }
    // Starts the export flow from the controller that asked for it.
    void verifyExportWithPresentingViewController(
        const std::shared_ptr<ui::ViewController>& presentingViewController);

    const std::shared_ptr<ui::ViewController>& noDoubleTapViewController() const {
        return noDoubleTapViewController_;
    }
    void setNoDoubleTapViewController(std::shared_ptr<ui::ViewController> controller) {
        noDoubleTapViewController_ = std::move(controller);
    }

    // The breadcrumb chain from this level down: {}, {"_TabBarSetTabActivityKey":
    // L[a]}, then the named tab's own segment (Health Data and Today have one).
    static base::Value activitiesForLevelLocators(const std::vector<int64_t>& locators,
                                                  size_t start);

    // ui::ViewController:
    bool shouldAutorotate() const override { return true; }
    void viewDidAppear(bool animated) override;
    void encodeRestorableStateWithCoder(base::KeyedArchiver& coder) override;
    void decodeRestorableStateWithCoder(base::KeyedUnarchiver& coder) override;

    // ui::TabBarControllerDelegate:
    bool shouldSelectViewController(
        ui::TabBarController& tabBarController,
        const std::shared_ptr<ui::ViewController>& viewController) override;
    void didSelectViewController(
        ui::TabBarController& tabBarController,
        const std::shared_ptr<ui::ViewController>& viewController) override;

    // VLUserActivityResponder:
    void applyChangeActivity(const base::Value& activity) override;
    std::shared_ptr<VLUserActivityResponder> applyTransitionActivity(
        const base::Value& activity) override;

  private:
    std::shared_ptr<VLUserActivityResponder> responderForTab(size_t index) const;
    void addActivityForSwitchToIndex(size_t index);
    void updateActivityForViewDidAppear();
    void beginExport();
    void exportDidComplete(std::optional<base::URL> fileURL);
    void cancelExport();
    void shareExportFileAndCleanUp();
    void cleanUpExport();

    std::shared_ptr<VLProfile> profile_;
    std::shared_ptr<VLExportManager> exportManager_;
    std::weak_ptr<ui::ViewController> exportPresentingViewController_;
    bool isExporting_ = false;
    ExportResult exportResult_ = Pending;
    ui::BackgroundTaskIdentifier backgroundTask_ = ui::BackgroundTaskInvalid;
    std::optional<base::URL> exportFileURL_;
    bool sharing_ = false;  // the result is on its way to the user
    std::shared_ptr<ui::ViewController> noDoubleTapViewController_;
};
