#pragma once
// This device's stored data, with a privacy-settings row in front.

#include <string>

#include "ViewControllers/Sources/VLSourceStoredDataViewController.h"

class VLLocalDeviceStoredDataViewController : public VLSourceStoredDataViewController {
  public:
    static constexpr const char* kPrivacyCellIdentifier =
        "VLLocalDeviceStoredDataViewControllerCellIdentifier";
    static constexpr const char* kPrivacyURL = "prefs:root=Privacy";

    using VLSourceStoredDataViewController::VLSourceStoredDataViewController;
    std::string className() const override { return "VLLocalDeviceStoredDataViewController"; }

  protected:
    bool showsPrivacySection() const override { return true; }
    std::string privacyCellIdentifier() const override { return kPrivacyCellIdentifier; }
    std::string privacyURL() const override { return kPrivacyURL; }
    // No header above the privacy row; the data's own while the text size is
    // an accessibility one.
    double privacySectionHeaderHeight(ui::TableView& tableView, int64_t section) override;
};
