#include "ViewControllers/Detail/VLDisplayTypeDetailViewController.h"

#include "base/Make.h"
#include "gfx/Color.h"
#include "ui/app/Application.h"
#include "ui/views/View.h"

VLDisplayTypeDetailViewController::VLDisplayTypeDetailViewController(
    healthui::PVDisplayTypePtr displayType,
    std::shared_ptr<VLProfile> profile,
    std::optional<base::Date> displayDate)
    : displayType_(std::move(displayType)),
      profile_(std::move(profile)),
      displayDate_(displayDate) {}

void VLDisplayTypeDetailViewController::didCreate() {
    healthui::PVViewController::didCreate();
    if (displayType_)
        setTitle(displayType_->displayName());
}

void VLDisplayTypeDetailViewController::loadView() {
    auto view = base::make<ui::View>();
    view->setBackgroundColor(gfx::Color::systemGroupedBackground());
    setView(view);
}

ui::InterfaceOrientationMask VLDisplayTypeDetailViewController::supportedInterfaceOrientations()
    const {
    return ui::InterfaceOrientationMaskPortrait;
}

std::shared_ptr<healthui::PVViewController> vl_detailViewControllerWithProfile(
    const healthui::PVDisplayTypePtr& displayType,
    const std::shared_ptr<VLProfile>& profile,
    std::optional<base::Date> displayDate) {
    if (!displayType)
        return nullptr;
    return base::make<VLDisplayTypeDetailViewController>(displayType, profile, displayDate);
}
