#pragma once
// The one-time check whether the emergency-call feature's contacts must be
// merged into the medical ID's emergency contacts. No emergency-call feature
// runs on this machine, so no merge is ever needed: the check clears the
// emergency badge and completes at once.

#include <functional>
#include <memory>

namespace health {
class PVHealthStore;
}
namespace ui {
class AlertController;
class ViewController;
}  // namespace ui
class VLNotificationManager;
class VLProfile;

class VLContactConsolidationController {
  public:
    VLContactConsolidationController(
        const std::shared_ptr<VLProfile>& profile,
        const std::shared_ptr<ui::ViewController>& presentingViewController);

    bool isPresentingConsolidationAlert() const { return !alert_.expired(); }
    // Calls the completion once.
    void presentContactConsolidationAlertWithCompletionHandler(std::function<void()> completion);

  private:
    std::shared_ptr<health::PVHealthStore> healthStore_;
    std::shared_ptr<VLNotificationManager> notificationManager_;
    std::weak_ptr<ui::ViewController> presentingViewController_;
    std::weak_ptr<ui::AlertController> alert_;
};
