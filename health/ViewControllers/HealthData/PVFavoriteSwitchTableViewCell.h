#pragma once
// The detail page's add-to-favourites row: a switch bound to one display
// type and to the profile's favourites. The user's toggle stores the choice;
// a change made anywhere else reaches every such switch of the type on the
// next turn of the main queue.

#include <memory>
#include <optional>
#include <string>

#include "VLFavoriteDisplayTypesController.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVSwitchTableViewCell.h"

class PVFavoriteSwitchTableViewCell : public healthui::PVSwitchTableViewCell,
                                      public healthui::PVSwitchTableViewCellDelegate,
                                      public VLFavoriteDisplayTypesControllerObserver {
  public:
    static constexpr const char* kDefaultReuseIdentifier = "PVFavoriteSwitchTableViewCell";
    static std::string defaultReuseIdentifier() { return kDefaultReuseIdentifier; }

    explicit PVFavoriteSwitchTableViewCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::optional<std::string> reuseIdentifier = std::string(kDefaultReuseIdentifier));
    void didCreate() override;
    std::string className() const override { return "PVFavoriteSwitchTableViewCell"; }

    const std::shared_ptr<VLFavoriteDisplayTypesController>& favoriteDisplayTypesController()
        const {
        return controller_;
    }
    void setFavoriteDisplayTypesController(
        std::shared_ptr<VLFavoriteDisplayTypesController> controller);
    const healthui::PVDisplayTypePtr& displayType() const { return displayType_; }
    void setDisplayType(healthui::PVDisplayTypePtr displayType);

    // healthui::PVSwitchTableViewCellDelegate:
    void switchCellValueChanged(healthui::PVSwitchTableViewCell& cell, bool value) override;
    // VLFavoriteDisplayTypesControllerObserver:
    void favoriteDisplayTypesControllerDidUpdate(
        VLFavoriteDisplayTypesController& controller) override;

  private:
    void updateSwitchValue();

    std::shared_ptr<VLFavoriteDisplayTypesController> controller_;
    healthui::PVDisplayTypePtr displayType_;
};
