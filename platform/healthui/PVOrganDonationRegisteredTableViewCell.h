#pragma once
// A registered donor's status row, with a button to the registry's site.

#include <optional>
#include <string>

#include "healthui/PVCallToActionTableViewCell.h"

namespace healthui {

class PVOrganDonationRegisteredTableViewCell : public PVCallToActionTableViewCell {
  public:
    using PVCallToActionTableViewCell::PVCallToActionTableViewCell;
    void didCreate() override;
    std::string className() const override { return "PVOrganDonationRegisteredTableViewCell"; }

    static std::string defaultReuseIdentifier() {
        return "PVOrganDonationRegisteredTableViewCellIdentifier";
    }
};

}  // namespace healthui
