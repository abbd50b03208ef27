/*
 * Ties a switch to the stored favourite state of one display type. The controller and the type may
 * be set in either order, and the switch is read from the store once both are there. A toggle is
 * written to the controller, and the controller's update notices come back through the main queue
 * to refresh the switch.
 */
#include "ViewControllers/HealthData/PVFavoriteSwitchTableViewCell.h"

#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/SelfReference.h"

PVFavoriteSwitchTableViewCell::PVFavoriteSwitchTableViewCell(
    ui::TableViewCellStyle style,
    std::optional<std::string> reuseIdentifier)
    : healthui::PVSwitchTableViewCell(style, std::move(reuseIdentifier)) {}

void PVFavoriteSwitchTableViewCell::didCreate() {
    healthui::PVSwitchTableViewCell::didCreate();
    setDisplayText(base::localizedString("ADD_TO_FAVORITES", "Tivoran-Localizable", ""));
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The cell is its own delegate. This can't move to the constructor, where shared_from_this()
    // doesn't work yet.
    setDelegate(std::static_pointer_cast<PVFavoriteSwitchTableViewCell>(shared_from_this()));
}

void PVFavoriteSwitchTableViewCell::setFavoriteDisplayTypesController(
    std::shared_ptr<VLFavoriteDisplayTypesController> controller) {
    controller_ = std::move(controller);
    updateSwitchValue();
}

void PVFavoriteSwitchTableViewCell::setDisplayType(healthui::PVDisplayTypePtr displayType) {
    displayType_ = std::move(displayType);
    updateSwitchValue();
}

void PVFavoriteSwitchTableViewCell::updateSwitchValue() {
    if (!controller_ || !displayType_)
        return;
    setOn(controller_->displayTypeIsFavorited(displayType_));
    // The controller keeps its observers weakly, once each.
    if (displayType_->allowsFavorites())
        controller_->addObserver(
            std::static_pointer_cast<PVFavoriteSwitchTableViewCell>(shared_from_this()));
}

void PVFavoriteSwitchTableViewCell::switchCellValueChanged(healthui::PVSwitchTableViewCell&,
                                                           bool value) {
    if (controller_ && displayType_)
        controller_->setIsFavorited(value, displayType_);
}

void PVFavoriteSwitchTableViewCell::favoriteDisplayTypesControllerDidUpdate(
    VLFavoriteDisplayTypesController& controller) {
    // Holds the controller until the block has run. The cell itself is captured weakly, so a
    // pending update doesn't keep it alive.
    auto notifying = controller.shared_from_this();
    base::DispatchQueue::main()->async(base::weakBlock(this, [notifying](const auto& self) {
        // The type is read when the block runs, so a cell given another type in the meantime shows
        // that type's state.
        if (self->displayType_)
            self->setOn(notifying->displayTypeIsFavorited(self->displayType_));
    }));
}
