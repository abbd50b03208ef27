#pragma once
// Which add-data screen a display type opens, made for the profile and its
// unit controller. The opener presents it inside a new navigation controller.

#include <memory>
#include <optional>

#include "base/Date.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVUnitPreferenceController.h"

class VLAddDataViewController;
class VLProfile;

std::shared_ptr<VLAddDataViewController> vl_addDataViewControllerWithProfile(
    const healthui::PVDisplayTypePtr& displayType,
    std::shared_ptr<VLProfile> profile,
    std::shared_ptr<healthui::PVUnitPreferenceController> unitController,
    std::optional<base::Date> initialStartDate);
