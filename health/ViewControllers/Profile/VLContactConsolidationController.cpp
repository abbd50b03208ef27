#include "ViewControllers/Profile/VLContactConsolidationController.h"

#include "VLNotificationManager.h"
#include "VLProfile.h"

VLContactConsolidationController::VLContactConsolidationController(
    const std::shared_ptr<VLProfile>& profile,
    const std::shared_ptr<ui::ViewController>& presentingViewController)
    : healthStore_(profile->healthStore()),
      notificationManager_(profile->notificationManager()),
      presentingViewController_(presentingViewController) {}

void VLContactConsolidationController::presentContactConsolidationAlertWithCompletionHandler(
    std::function<void()> completion) {
    notificationManager_->setEmergencySOSBadgeCountToZero();
    if (completion)
        completion();
}
