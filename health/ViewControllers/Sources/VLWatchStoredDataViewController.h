#pragma once
// The maker's watch's stored data. While the watch is not paired a message
// says so above the data; once it is found paired (checked on every
// appearance) a privacy-settings row for the watch comes in front instead.

#include <memory>
#include <optional>
#include <string>

#include "ViewControllers/Sources/VLSourceStoredDataViewController.h"
#include "health/PVPairedDevicesSnapshot.h"

namespace ui {
class Label;
}

class VLWatchStoredDataViewController : public VLSourceStoredDataViewController {
  public:
    static constexpr const char* kPrivacyCellIdentifier =
        "VLWatchStoredDataViewControllerPrivacyCellIdentifier";
    static constexpr const char* kPrivacyURL = "spanlow:root=PRIVACY_ID";

    using VLSourceStoredDataViewController::VLSourceStoredDataViewController;
    std::string className() const override { return "VLWatchStoredDataViewController"; }

    bool watchPaired() const { return watchPaired_; }
    void setWatchPaired(bool paired) { watchPaired_ = paired; }
    const std::shared_ptr<ui::Label>& messageLabel() const { return messageLabel_; }

    void updateTableHeaderViewForUnpairedWatch();
    void handlePairedDevicesSnapshot(
        const std::optional<health::PVPairedDevicesSnapshot>& snapshot);
    void addUnpairedWatchHeaderView();

    // ui::ViewController:
    void viewWillAppear(bool animated) override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

  protected:
    bool showsPrivacySection() const override { return watchPaired_; }
    std::string privacyCellIdentifier() const override { return kPrivacyCellIdentifier; }
    std::string privacyURL() const override { return kPrivacyURL; }

  private:
    void _updateFont();
    void layoutHeader();

    bool watchPaired_ = false;
    std::shared_ptr<ui::Label> messageLabel_;
};
