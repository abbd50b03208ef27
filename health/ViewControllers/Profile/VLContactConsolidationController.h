#pragma once
// The one-time merge of the emergency-call feature's contacts into the
// medical ID's emergency contacts. Where the feature exists and either list
// holds contacts, an alert tells the user (with a page to read more) and OK
// merges; the feature's messaging flag then records that it is done, so later
// launches only clear the emergency badge. A failed read or save of the
// medical ID leaves the flag unset, so the next launch offers it again.

#include <functional>
#include <memory>
#include <optional>

#include "health/PVMedicalIDData.h"

namespace health {
class PVHealthStore;
}
namespace ui {
class AlertController;
class ViewController;
}  // namespace ui
class VLNotificationManager;
class VLProfile;

// The standard user-defaults key set when the feature still held legacy
// contacts at the merge.
inline constexpr const char* PVUILegacySOSContactsExistKey = "PVUILegacySOSContactsExist";

class VLContactConsolidationController
    : public std::enable_shared_from_this<VLContactConsolidationController> {
  public:
    VLContactConsolidationController(
        const std::shared_ptr<VLProfile>& profile,
        const std::shared_ptr<ui::ViewController>& presentingViewController);

    // The alert alone counts; the read-more page does not.
    bool isPresentingConsolidationAlert() const { return !alert_.expired(); }
    std::shared_ptr<ui::AlertController> consolidationAlertController() const {
        return alert_.lock();
    }
    // Keeps the completion and runs the check; the completion runs once, when
    // the flow is over (at once when nothing is to be asked).
    void presentContactConsolidationAlertWithCompletionHandler(std::function<void()> completion);

  private:
    void checkAlertNecessity();
    void presentContactsConsolidationAlert();
    void showLearnMoreViewController();
    void consolidateSOSContactsWithMedicalIDContacts();
    void markDone();
    void complete();

    std::shared_ptr<health::PVHealthStore> healthStore_;
    std::shared_ptr<VLNotificationManager> notificationManager_;
    std::weak_ptr<ui::ViewController> presentingViewController_;
    std::weak_ptr<ui::AlertController> alert_;
    std::optional<health::PVMedicalIDData> medicalIDData_;
    std::function<void()> completionHandler_;
};
