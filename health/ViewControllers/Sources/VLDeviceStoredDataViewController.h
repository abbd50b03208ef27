#pragma once
// The stored data of one device (connected gym equipment): deleting removes
// the device's objects of every stored type, one request a type.

#include <optional>
#include <string>

#include "ViewControllers/Sources/VLStoredDataByCategoryViewController.h"
#include "health/PVDevice.h"

class VLDeviceStoredDataViewController : public VLStoredDataByCategoryViewController {
  public:
    using VLStoredDataByCategoryViewController::VLStoredDataByCategoryViewController;
    std::string className() const override { return "VLDeviceStoredDataViewController"; }

    const std::optional<health::PVDevice>& device() const { return device_; }
    void setDevice(health::PVDevice device) { device_ = std::move(device); }
    const std::optional<std::string>& displayName() const { return displayName_; }
    void setDisplayName(std::optional<std::string> name) { displayName_ = std::move(name); }

    // VLStoredDataByCategoryViewController:
    health::PVPredicate storedDataPredicate() const override;
    std::string storedDataDisplayName() const override;
    bool shouldShowDeleteAllDataButton() const override;
    void deleteAllStoredData() override;

  private:
    std::optional<health::PVDevice> device_;
    std::optional<std::string> displayName_;
};
