#include "ViewControllers/HealthData/VLHeartRoomViewController.h"

#include "base/LocalizedString.h"
#include "base/Make.h"
#include "gfx/Color.h"
#include "ui/views/View.h"

VLHeartRoomViewController::VLHeartRoomViewController(std::shared_ptr<VLProfile> profile,
                                                     std::optional<base::Date> displayDate)
    : profile_(std::move(profile)), displayDate_(displayDate) {}

void VLHeartRoomViewController::didCreate() {
    healthui::PVViewController::didCreate();
    setTitle(base::localizedString("HEART_ROOM_TITLE", "Tivoran-Localizable", ""));
}

void VLHeartRoomViewController::loadView() {
    auto view = base::make<ui::View>();
    view->setBackgroundColor(gfx::Color::systemGroupedBackground());
    setView(view);
}
