#pragma once
// The offer to register as an organ donor, with its sign-up button.

#include <optional>
#include <string>

#include "healthui/PVCallToActionTableViewCell.h"

namespace healthui {

class PVOrganDonationCallToActionTableViewCell : public PVCallToActionTableViewCell {
  public:
    using PVCallToActionTableViewCell::PVCallToActionTableViewCell;
    void didCreate() override;
    std::string className() const override { return "PVOrganDonationCallToActionTableViewCell"; }

    static std::string defaultReuseIdentifier() {
        return "PVOrganDonationCallToActionTableViewCellIdentifier";
    }
};

}  // namespace healthui
