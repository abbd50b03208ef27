#pragma once
// The heart room: the heart display types of a day with their sessions. For
// now a titled page; the room with its session lists replaces it.

#include <memory>
#include <optional>
#include <string>

#include "base/Date.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVViewController.h"

class VLProfile;

class VLHeartRoomViewController : public healthui::PVViewController {
  public:
    VLHeartRoomViewController(std::shared_ptr<VLProfile> profile,
                              std::optional<base::Date> displayDate);
    void didCreate() override;

    std::string className() const override { return "VLHeartRoomViewController"; }

    std::optional<base::Date> displayDate() const { return displayDate_; }
    const healthui::PVDisplayTypePtr& preferredSelectedDisplayType() const {
        return preferredSelectedDisplayType_;
    }
    void setPreferredSelectedDisplayType(healthui::PVDisplayTypePtr displayType) {
        preferredSelectedDisplayType_ = std::move(displayType);
    }

    // ui::ViewController:
    void loadView() override;

  private:
    std::shared_ptr<VLProfile> profile_;
    std::optional<base::Date> displayDate_;
    healthui::PVDisplayTypePtr preferredSelectedDisplayType_;
};
