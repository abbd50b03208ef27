#pragma once
// One category of an owner's stored data: the display category and the
// display types of it whose sample types the owner stored, in catalogue order.

#include <vector>

#include "healthui/PVDisplayCategory.h"
#include "healthui/PVDisplayType.h"

struct VLStoredDataCategory {
    healthui::PVDisplayCategoryPtr category;
    std::vector<healthui::PVDisplayTypePtr> displayTypes;
};
