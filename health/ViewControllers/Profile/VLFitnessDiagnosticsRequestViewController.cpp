/*
 * Decides whether the health data question is still open, builds the alert that asks it and shows
 * the page with more detail. The class has no instances and keeps no state: the answer lives
 * behind the profile connection, and the presenter is looked up in the first window whenever one
 * is needed. The alert's more-info button opens the page, and dismissing the page presents a new
 * alert, so the two can alternate until an answer is stored.
 */
#include "ViewControllers/Profile/VLFitnessDiagnosticsRequestViewController.h"

#include "VLRuntimeClasses.h"
#include "ViewControllers/Profile/VLTextPageViewController.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "health/PVBehavior.h"
#include "healthui/PVNavigationController.h"
#include "ui/app/Application.h"
#include "ui/controllers/AlertController.h"
#include "ui/controls/AlertAction.h"
#include "ui/views/Window.h"

namespace {

std::string text(const char* key) {
    return base::localizedString(key, "Tivoran-Localizable", "");
}

const deviceconfig::DCProfileConnection& connection() {
    return VLProfileConnectionClass().sharedConnection();
}

std::shared_ptr<ui::ViewController> firstWindowRoot() {
    auto windows = ui::Application::shared()->windows();
    // Null when there is no window yet; callers then present nothing.
    return windows.empty() ? nullptr : windows.front()->rootViewController();
}

}  // namespace

bool VLFitnessDiagnosticsRequestViewController::needsRequestedPermission() {
    if (health::PVBehavior::isRunningStoreDemoMode())
        return false;
    if (!connection().isDiagnosticSubmissionAllowed())
        return false;
    // Tests whether there is an answer, not what it is: a stored refusal gives false here just as
    // consent does, so a user who declined is not asked again.
    return !connection().healthDataSubmissionAllowed().has_value();
}

std::shared_ptr<ui::AlertController>
VLFitnessDiagnosticsRequestViewController::fitnessDiagnosticsRequestViewController() {
    // Only builds the alert; the caller presents it. The first and last buttons store true or
    // false, and either one makes needsRequestedPermission() return false from then on. The middle
    // button stores nothing, so the question stays open.
    auto alert = ui::AlertController::alertControllerWithTitle(text("DATA_COLLECTION_TITLE"),
                                                               text("DATA_COLLECTION_MESSAGE"),
                                                               ui::AlertControllerStyle::Alert);
    alert->addAction(ui::AlertAction::actionWithTitle(
        text("DATA_COLLECTION_ENABLE"), ui::AlertActionStyle::Default,
        [](ui::AlertAction&) { connection().setHealthDataSubmissionAllowed(true); }));
    alert->addAction(ui::AlertAction::actionWithTitle(
        text("DATA_COLLECTION_MORE_INFO_BUTTON"), ui::AlertActionStyle::Default,
        [](ui::AlertAction&) { showDataCollectionAdditionalInfo(); }));
    alert->addAction(ui::AlertAction::actionWithTitle(
        text("DATA_COLLECTION_DISABLE"), ui::AlertActionStyle::Default,
        [](ui::AlertAction&) { connection().setHealthDataSubmissionAllowed(false); }));
    return alert;
}

void VLFitnessDiagnosticsRequestViewController::showDataCollectionAdditionalInfo() {
    auto root = firstWindowRoot();
    if (!root)
        return;
    auto page = base::make<VLTextPageViewController>(text("DATA_COLLECTION_TITLE"),
                                                     text("DATA_COLLECTION_MORE_INFO"),
                                                     text("DATA_COLLECTION_MORE_INFO_DONE_BUTTON"));
    // Reading more always leads back to the question.
    page->setDismissHandler([] {
        // The root is looked up again, since the window's root may have changed while the page was
        // open.
        if (auto root = firstWindowRoot())
            root->presentViewController(fitnessDiagnosticsRequestViewController(), true);
    });
    root->presentViewController(base::make<healthui::PVNavigationController>(page), true);
}
