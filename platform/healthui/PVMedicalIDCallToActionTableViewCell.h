#pragma once
// The Medical ID tab's offer to create a record: what a Medical ID is and a
// Create button.

#include <optional>
#include <string>

#include "healthui/PVCallToActionTableViewCell.h"

namespace healthui {

class PVMedicalIDCallToActionTableViewCell : public PVCallToActionTableViewCell {
  public:
    using PVCallToActionTableViewCell::PVCallToActionTableViewCell;
    void didCreate() override;
    std::string className() const override { return "PVMedicalIDCallToActionTableViewCell"; }

    static std::string defaultReuseIdentifier() {
        return "PVMedicalIDCallToActionTableViewCellIdentifier";
    }
};

}  // namespace healthui
