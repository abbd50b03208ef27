/*
 * Records tab switches as breadcrumbs and runs one health-data export at a time. A tap, an
 * appearance and a replayed breadcrumb all meet in addActivityForSwitchToIndex, which reports the
 * step from this controller to the tab's responder. An export goes from the confirmation to
 * beginExport, on to exportDidComplete or cancelExport, and ends in cleanUpExport; exportResult_
 * tells these callbacks which of them came first. The export's completion is moved to the main
 * queue before it touches that state. Callbacks hold the controller weakly, so a pending export
 * does not keep it alive.
 */
#include "VLTabBarController.h"

#include <cstdio>

#include "Export/VLExportManager.h"
#include "Export/VLExportSource.h"
#include "VLProfile.h"
#include "VLUserActivityManager.h"
#include "ViewControllers/GeneralUIElements/VLUtilities.h"
#include "ViewControllers/HealthData/VLHealthDataViewController.h"
#include "ViewControllers/Today/VLTodayViewController.h"
#include "base/Assert.h"
#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "ui/controllers/ActivityViewController.h"
#include "ui/controllers/AlertController.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/AlertAction.h"

namespace {

std::string text(const char* key) {
    return base::localizedString(key, "Tivoran-Localizable", "");
}

}  // namespace

const std::vector<std::string>& VLTabBarController::excludedExportActivityTypes() {
    static const std::vector<std::string> types = {
        "com.quenvar.Health.Shalvex",
        ui::ActivityTypePostToFacebook,
        ui::ActivityTypePostToTwitter,
        ui::ActivityTypePostToWeibo,
        ui::ActivityTypePrint,
        ui::ActivityTypeAssignToContact,
        ui::ActivityTypeSaveToCameraRoll,
        ui::ActivityTypeAddToReadingList,
        ui::ActivityTypePostToFlickr,
        ui::ActivityTypePostToVimeo,
        ui::ActivityTypePostToTencentWeibo,
    };
    return types;
}

// The export manager is built from the member profile_, not from the parameter, which has been
// moved from by then. This relies on profile_ being declared before exportManager_ in the class,
// since members are initialised in declaration order.
VLTabBarController::VLTabBarController(std::shared_ptr<VLProfile> profile)
    : profile_(std::move(profile)), exportManager_(std::make_shared<VLExportManager>(profile_)) {}

// The delegate is set here and not in the constructor because a shared pointer to this object
// exists only once construction is over.
void VLTabBarController::didCreate() {
    healthui::PVTabBarController::didCreate();
    setDelegate(base::sharedFrom(this));
    setRestorationIdentifier(std::string(VLUserActivityRestorationIdentifier));
}

void VLTabBarController::viewDidAppear(bool animated) {
    // Must come before recording is switched on below. After a restore recording is off, so this
    // call does nothing and the restored trail survives; with recording on it would clear
    // everything under the root level and leave just the selected tab.
    updateActivityForViewDidAppear();
    healthui::PVTabBarController::viewDidAppear(animated);
    profile_->userActivityManager()->setRecordActivities(true);
}

void VLTabBarController::encodeRestorableStateWithCoder(base::KeyedArchiver& coder) {
    healthui::PVTabBarController::encodeRestorableStateWithCoder(coder);
    profile_->userActivityManager()->encodeRestorableStateWithCoder(coder);
}

void VLTabBarController::decodeRestorableStateWithCoder(base::KeyedUnarchiver& coder) {
    healthui::PVTabBarController::decodeRestorableStateWithCoder(coder);
    profile_->userActivityManager()->decodeRestorableStateWithCoder(coder);
}

// --- Tabs and breadcrumbs ------------------------------------------------------

bool VLTabBarController::shouldSelectViewController(
    ui::TabBarController&,
    const std::shared_ptr<ui::ViewController>& viewController) {
    // Selection is refused only when all three hold: a guarded controller is set, it is the one
    // tapped, and it is already selected. Coming to it from another tab still works.
    return !(noDoubleTapViewController_ && viewController == noDoubleTapViewController_ &&
             selectedViewController() == viewController);
}

void VLTabBarController::didSelectViewController(ui::TabBarController&,
                                                 const std::shared_ptr<ui::ViewController>&) {
    addActivityForSwitchToIndex(selectedIndex());
}

std::shared_ptr<VLUserActivityResponder> VLTabBarController::responderForTab(size_t index) const {
    const auto& tabs = viewControllers();
    if (index >= tabs.size())
        return VLEmptyUserActivityResponder::emptyUserActivityResponder();
    // A tab that is a navigation controller is represented by the first screen of its stack, not
    // the one on top, because a breadcrumb chain starts at the tab's root and finds deeper screens
    // by its later elements.
    std::shared_ptr<ui::ViewController> controller = tabs[index];
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(controller))
        controller =
            navigation->viewControllers().empty() ? nullptr : navigation->viewControllers().front();
    return VLAsUserActivityResponder(controller);
}

void VLTabBarController::addActivityForSwitchToIndex(size_t index) {
    if (index >= viewControllers().size())
        return;
    // Index 2, for example, is recorded as {"_TabBarSetTabActivityKey": 2}, the same form
    // applyTransitionActivity reads back.
    profile_->userActivityManager()->transitionActivityForResponder(
        base::sharedFrom<VLUserActivityResponder>(this), responderForTab(index),
        base::Value::dictionary({{VLTabBarSetTabActivityKey, static_cast<int64_t>(index)}}));
}

void VLTabBarController::updateActivityForViewDidAppear() {
    // With no dictionary nothing is merged into this level, but the call still drops the levels
    // remembered below it and makes this level current. The switch recorded next then puts the
    // selected tab back under it.
    profile_->userActivityManager()->changeActivityForResponder(
        base::sharedFrom<VLUserActivityResponder>(this), std::nullopt, std::nullopt, std::nullopt);
    addActivityForSwitchToIndex(selectedIndex());
}

// The only state of this level is the selected tab, and that arrives as a transition, so the
// change element for the root has nothing to apply.
void VLTabBarController::applyChangeActivity(const base::Value&) {}

// Replays one recorded tab switch and returns the responder that takes the next element of the
// chain. An unusable position gives the empty responder and leaves the selection as it was.
std::shared_ptr<VLUserActivityResponder> VLTabBarController::applyTransitionActivity(
    const base::Value& activity) {
    auto position = VLIntegerForActivityKey(activity, VLTabBarSetTabActivityKey);
    // Only a tab that is there: a stored or handed-off position may name one
    // this device does not have.
    if (!position || *position < 0 || static_cast<size_t>(*position) >= viewControllers().size())
        return VLEmptyUserActivityResponder::emptyUserActivityResponder();
    const auto index = static_cast<size_t>(*position);
    setSelectedIndex(index);
    auto responder = responderForTab(index);
    // Reported explicitly so that the manager has a node for the tab before the chain's next
    // element is applied to it.
    addActivityForSwitchToIndex(index);
    return responder;
}

// Elements alternate between a level's change dictionary and the transition leading to the next
// level, the order in which the manager replays them. Locators {3} with start 0 give [{},
// {"_TabBarSetTabActivityKey": 3}]. The caller must pass a start inside the list.
base::Value VLTabBarController::activitiesForLevelLocators(const std::vector<int64_t>& locators,
                                                           size_t start) {
    BASE_ASSERT(start < locators.size());
    base::Value chain = base::Value::array();
    chain.append(base::Value::dictionary());
    const int64_t position = locators[start];
    chain.append(base::Value::dictionary({{VLTabBarSetTabActivityKey, position}}));
    if (start + 1 >= locators.size())
        return chain;
    // The tab's own class turns the remaining locators into elements, beginning one place further
    // on. For a tab that is neither of these two, rest stays empty, so further locators are
    // dropped and the chain ends at the tab.
    std::vector<base::Value> rest;
    if (position == static_cast<int64_t>(VLIndexForTab(0)))
        rest = VLHealthDataViewController::activitiesForLevelLocators(locators, start + 1);
    else if (position == static_cast<int64_t>(VLIndexForTab(2)))
        rest = VLTodayViewController::activitiesForLevelLocators(locators, start + 1);
    for (auto& element : rest)
        chain.append(std::move(element));
    return chain;
}

// --- Export --------------------------------------------------------------------

void VLTabBarController::verifyExportWithPresentingViewController(
    const std::shared_ptr<ui::ViewController>& presentingViewController) {
    // A running export blocks a second one. The flag goes up in beginExport, so while the
    // confirmation is showing there is no run to clean up, and its Cancel action only has to
    // forget the presenter.
    if (!presentingViewController || isExporting_)
        return;
    auto alert = ui::AlertController::alertControllerWithTitle(
        text("EXPORT_TITLE"), text("EXPORT_PROMPT"), ui::AlertControllerStyle::Alert);
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    auto self = [weakSelf] {
        return std::static_pointer_cast<VLTabBarController>(weakSelf.lock());
    };
    alert->addAction(ui::AlertAction::actionWithTitle(
        text("CANCEL"), ui::AlertActionStyle::Cancel, [self](ui::AlertAction&) {
            if (auto s = self())
                s->exportPresentingViewController_.reset();
        }));
    alert->addAction(ui::AlertAction::actionWithTitle(
        text("EXPORT_YES"), ui::AlertActionStyle::Default, [self](ui::AlertAction&) {
            if (auto s = self())
                s->beginExport();
        }));
    // Stored before the alert is shown because beginExport takes the presenter from here. It is
    // held weakly, so a screen that closes in the meantime reads as null later.
    exportPresentingViewController_ = presentingViewController;
    presentingViewController->presentViewController(alert, true);
}

void VLTabBarController::beginExport() {
    // Without a presenter the method leaves before any flag is raised or background task started,
    // so a later request is not blocked.
    auto presenting = exportPresentingViewController_.lock();
    if (!presenting)
        return;
    // Both are set before the alert and the export exist, because their callbacks depend on them:
    // the completion and the cancel action switch on exportResult_, and sharing returns at once
    // while isExporting_ is false.
    isExporting_ = true;
    exportResult_ = Pending;
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    auto self = [weakSelf] {
        return std::static_pointer_cast<VLTabBarController>(weakSelf.lock());
    };

    auto alert = ui::AlertController::alertControllerWithTitle(text("EXPORT_PREPARING_TITLE"),
                                                               text("EXPORT_PREPARING_MESSAGE"),
                                                               ui::AlertControllerStyle::Alert);
    alert->addAction(ui::AlertAction::actionWithTitle(text("CANCEL"), ui::AlertActionStyle::Cancel,
                                                      [self](ui::AlertAction&) {
                                                          if (auto s = self())
                                                              s->cancelExport();
                                                      }));
    presenting->presentViewController(alert, true);

    // Asks for time to go on while the app is in the background. When that time runs out the
    // handler ends the task and marks it invalid, so cleanUpExport does not end it a second time.
    // The export itself is not cancelled here.
    backgroundTask_ = ui::Application::shared()->beginBackgroundTask("Export", [self] {
        std::puts("Background handler called. Not running background tasks anymore.");
        std::fflush(stdout);
        if (auto s = self()) {
            ui::Application::shared()->endBackgroundTask(s->backgroundTask_);
            s->backgroundTask_ = ui::BackgroundTaskInvalid;
        }
    });

    exportManager_->createExportFileWithCompletion(
        [self](std::optional<std::filesystem::path> archive, std::optional<base::Error>) {
            // The error is not passed on: a failed export arrives as an empty URL, which later
            // leads to the alert saying there is no data.
            std::optional<base::URL> url;
            if (archive)
                url = base::URL::fileURLWithPath(archive->string());
            // The hop to the main queue keeps the export state on one thread whatever thread the
            // manager answers on, and keeps the completion from running inside beginExport.
            base::DispatchQueue::main()->async([self, url] {
                if (auto s = self())
                    s->exportDidComplete(url);
            });
        });
}

// Ends the wait according to what happened first. Pending means the file arrived before a cancel
// tap, and the result goes on to the user; Cancelled means the tap came first, and the result is
// discarded.
void VLTabBarController::exportDidComplete(std::optional<base::URL> fileURL) {
    auto presenting = exportPresentingViewController_.lock();
    switch (exportResult_) {
        case Cancelled:
            // Cleaning up first makes a new export possible at once and drops the result, as
            // fileURL is never stored on this path. The dismissal then takes down the alert that
            // was on screen.
            cleanUpExport();
            if (presenting) {
                std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
                presenting->dismissViewControllerAnimated(true, [weakSelf] {
                    if (auto s = std::static_pointer_cast<VLTabBarController>(weakSelf.lock()))
                        s->exportPresentingViewController_.reset();
                });
            } else {
                exportPresentingViewController_.reset();
            }
            return;
        case Pending: {
            // Marked before the alert is dismissed, so a cancel tap during the animation goes to
            // sharing in cancelExport and does not try to cancel an export that is already done.
            exportResult_ = Finished;
            exportFileURL_ = std::move(fileURL);
            // Nobody left to show the result to: the run still ends here.
            if (!presenting || !presenting->presentedViewController()) {
                cleanUpExport();
                exportPresentingViewController_.reset();
                return;
            }
            std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
            // Sharing waits for the end of the dismissal, so the sheet is presented only after the
            // preparing alert has gone.
            presenting->dismissViewControllerAnimated(true, [weakSelf] {
                if (auto s = std::static_pointer_cast<VLTabBarController>(weakSelf.lock()))
                    s->shareExportFileAndCleanUp();
            });
            return;
        }
        case Finished: {
            // A run may complete once only. The constant is always false and is named so that the
            // failed assertion says what went wrong.
            const bool secondCompletion = false;
            BASE_ASSERT(secondCompletion,
                        "Invalid state in [VLTabBarController _beginExport] export callback!");
        }
    }
}

// Handles Cancel on the preparing alert. If the file is already there the tap is too late and the
// result is shared; otherwise the run is marked and stopped, and exportDidComplete does the
// cleaning up.
void VLTabBarController::cancelExport() {
    switch (exportResult_) {
        case Finished:
            shareExportFileAndCleanUp();
            return;
        case Pending: {
            // Set before the manager is told to stop, so the completion finds Cancelled whenever
            // it comes. isExporting_ stays true until then, which keeps a new export from starting
            // while the old one winds down.
            exportResult_ = Cancelled;
            exportManager_->cancelCurrentExport();
            // This alert has no buttons: it stays until exportDidComplete dismisses it.
            auto alert = ui::AlertController::alertControllerWithTitle(
                text("EXPORT_CANCELING_TITLE"), std::nullopt, ui::AlertControllerStyle::Alert);
            if (auto presenting = exportPresentingViewController_.lock())
                presenting->presentViewController(alert, true);
            return;
        }
        case Cancelled: {
            const bool secondCancellation = false;
            BASE_ASSERT(
                secondCancellation,
                "Invalid state in [VLTabBarController _beginExport] cancellation callback!");
        }
    }
}

void VLTabBarController::shareExportFileAndCleanUp() {
    // A cancel tap while the preparing alert goes away must not share twice.
    if (sharing_ || !isExporting_)
        return;
    sharing_ = true;
    auto presenting = exportPresentingViewController_.lock();
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    auto forget = [weakSelf] {
        if (auto s = std::static_pointer_cast<VLTabBarController>(weakSelf.lock()))
            s->exportPresentingViewController_.reset();
    };
    if (!presenting) {
        cleanUpExport();
        return;
    }
    // The file has to outlive the sheet, so on this path the clean-up waits for the sheet's
    // completion handler, which runs it whether or not the user shared anything.
    if (exportFileURL_) {
        auto source = std::make_shared<VLExportSource>(*exportFileURL_, text("EXPORT_SUBJECT"));
        auto sheet = base::make<ui::ActivityViewController>(std::vector<ui::ActivityItem>{
            std::static_pointer_cast<ui::ActivityItemSource>(source)});
        sheet->setExcludedActivityTypes(excludedExportActivityTypes());
        sheet->setCompletionWithItemsHandler([weakSelf](const std::optional<ui::ActivityType>&,
                                                        bool, const std::vector<ui::ActivityItem>&,
                                                        const std::optional<base::Error>&) {
            if (auto s = std::static_pointer_cast<VLTabBarController>(weakSelf.lock()))
                s->cleanUpExport();
        });
        presenting->presentViewController(sheet, true, forget);
        // A sheet that cannot be shown never completes.
        if (presenting->presentedViewController() != sheet) {
            cleanUpExport();
            exportPresentingViewController_.reset();
        }
        return;
    }
    auto alert = ui::AlertController::alertControllerWithTitle(
        text("EXPORT_TITLE"), text("EXPORT_NO_DATA"), ui::AlertControllerStyle::Alert);
    alert->addAction(ui::AlertAction::actionWithTitle(text("OK"), ui::AlertActionStyle::Cancel));
    presenting->presentViewController(alert, true, forget);
    // No file is needed by this alert, so the run can end while it is still on screen.
    cleanUpExport();
}

// Returns the export to its idle state; this is the only place that lowers isExporting_, so every
// started run has to reach it. The presenter is left alone because callers may still need it to
// dismiss or present something.
void VLTabBarController::cleanUpExport() {
    isExporting_ = false;
    sharing_ = false;
    exportResult_ = Pending;
    exportFileURL_.reset();
    // The task may already be invalid because its time ran out, and a task must be ended once
    // only.
    if (backgroundTask_ != ui::BackgroundTaskInvalid)
        ui::Application::shared()->endBackgroundTask(backgroundTask_);
    backgroundTask_ = ui::BackgroundTaskInvalid;
    exportManager_->cleanupExportFilesWithError(std::nullopt);
}
