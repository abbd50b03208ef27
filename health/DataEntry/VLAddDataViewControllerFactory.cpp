/*
 * Picks the add-data screen class for a display type from its numeric identifier and builds it.
 * The switch in the public function chooses the class, a generic lambda carries the arguments, and
 * the make template constructs the object and returns it as the common base pointer. An identifier
 * without a case of its own gets the generic single-value screen, so the result does not depend on
 * each type being listed.
 */
#include "DataEntry/VLAddDataViewControllerFactory.h"

#include "DataEntry/VLAddDataViewController.h"
#include "DataEntry/VLBloodGlucoseAddDataViewController.h"
#include "DataEntry/VLBloodPressureAddDataViewController.h"
#include "DataEntry/VLCategoryAddDataViewController.h"
#include "DataEntry/VLDisplayTypeAddDataViewController.h"
#include "DataEntry/VLHeightAddDataViewController.h"
#include "DataEntry/VLInsulinDeliveryAddDataViewController.h"
#include "DataEntry/VLMenstruationAddDataViewController.h"
#include "DataEntry/VLSexualActivityAddDataViewController.h"
#include "DataEntry/VLUVExposureAddDataViewController.h"
#include "DataEntry/VLWorkoutAddDataViewController.h"
#include "base/Make.h"

namespace {

template <class Screen>
std::shared_ptr<VLAddDataViewController> make(
    const healthui::PVDisplayTypePtr& displayType,
    std::shared_ptr<VLProfile> profile,
    std::shared_ptr<healthui::PVUnitPreferenceController> unitController,
    std::optional<base::Date> initialStartDate) {
    return base::make<Screen>(displayType, std::move(profile), std::move(unitController),
                              initialStartDate);
}

}  // namespace

std::shared_ptr<VLAddDataViewController> vl_addDataViewControllerWithProfile(
    const healthui::PVDisplayTypePtr& displayType,
    std::shared_ptr<VLProfile> profile,
    std::shared_ptr<healthui::PVUnitPreferenceController> unitController,
    std::optional<base::Date> initialStartDate) {
    // Captures by reference and moves the two shared pointers out, so it may run only once per
    // call of the function; each switch branch returns straight after using it. The screen class
    // must be spelled out at the call, as no argument lets it be deduced.
    auto args = [&]<class Screen>() {
        return make<Screen>(displayType, std::move(profile), std::move(unitController),
                            initialStartDate);
    };
    switch (displayType->displayTypeIdentifier()) {
        case 3:
            return args.template operator()<VLHeightAddDataViewController>();
        case 13:
            return args.template operator()<VLBloodPressureAddDataViewController>();
        // These identifiers share one class, which adapts itself to the identifier: 77 gets a
        // value list with a single date, while 90 gets only a start and end.
        case 58:
        case 77:
        case 78:
        case 82:
        case 90:
            return args.template operator()<VLCategoryAddDataViewController>();
        case 72:
            return args.template operator()<VLWorkoutAddDataViewController>();
        case 73:
            return args.template operator()<VLBloodGlucoseAddDataViewController>();
        case 79:
            return args.template operator()<VLSexualActivityAddDataViewController>();
        case 80:
            return args.template operator()<VLMenstruationAddDataViewController>();
        case 81:
            return args.template operator()<VLUVExposureAddDataViewController>();
        case 96:
            return args.template operator()<VLInsulinDeliveryAddDataViewController>();
        default:
            return args.template operator()<VLDisplayTypeAddDataViewController>();
    }
}
