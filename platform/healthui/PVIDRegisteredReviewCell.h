#pragma once
// The first row of a registered donor: the registration and a button that
// opens it for review.

#include <optional>
#include <string>

#include "healthui/PVCallToActionTableViewCell.h"

namespace healthui {

class PVIDRegisteredReviewCell : public PVCallToActionTableViewCell {
  public:
    using PVCallToActionTableViewCell::PVCallToActionTableViewCell;
    void didCreate() override;
    std::string className() const override { return "PVIDRegisteredReviewCell"; }

    static std::string defaultReuseIdentifier() { return "PVIDRegisteredReviewCellIdentifier"; }
};

}  // namespace healthui
