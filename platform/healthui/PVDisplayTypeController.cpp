/*
 * Answers lookups from the shared display catalogue and turns a change of the current locale into
 * a notification about display-type texts. The controller stores no display types: every lookup
 * reads allDisplayTypes, with a binary search for identifiers and a scan for object types and
 * categories. Observing the locale starts in didCreate, not in the constructor.
 */
#include "healthui/PVDisplayTypeController.h"

#include <algorithm>

#include "base/Locale.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "health/PVDataTypeCodes.h"
#include "healthui/PVDisplayCatalogue.h"

namespace healthui {

const std::shared_ptr<PVDisplayTypeController>& PVDisplayTypeController::sharedInstance() {
    static const std::shared_ptr<PVDisplayTypeController> shared =
        base::make<PVDisplayTypeController>();
    return shared;
}

PVDisplayTypeController::PVDisplayTypeController() = default;

void PVDisplayTypeController::didCreate() {
    localeObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        base::Locale::currentLocaleDidChangeNotification, nullptr, nullptr,
        base::weakBlock(this, [](const auto& self, const base::Notification&) {
            self->postDisplayTypeStringValuesChanged();
        }));
}

const std::vector<PVDisplayTypePtr>& PVDisplayTypeController::allDisplayTypes() const {
    return PVDisplayCatalogue::shared().displayTypes;
}

PVDisplayTypePtr PVDisplayTypeController::displayTypeWithIdentifier(
    std::optional<int64_t> identifier) const {
    if (!identifier)
        return nullptr;
    const auto& all = allDisplayTypes();
    // The search relies on the catalogue being sorted by ascending identifier. It finds the first
    // identifier not below the wanted one, hence the equality check after it: among 3, 5 and 9,
    // asking for 6 lands on 9 and answers nullptr.
    auto it = std::lower_bound(all.begin(), all.end(), *identifier,
                               [](const PVDisplayTypePtr& type, int64_t id) {
                                   return type->displayTypeIdentifier() < id;
                               });
    if (it == all.end() || (*it)->displayTypeIdentifier() != *identifier)
        return nullptr;
    return *it;
}

PVDisplayTypePtr PVDisplayTypeController::displayTypeForObjectType(
    const health::PVObjectType& type) const {
    for (const auto& displayType : allDisplayTypes()) {
        // Types are matched by code, not by pointer. Display types without an object type are
        // skipped, and the first match in catalogue order wins.
        if (displayType->objectType() && displayType->objectType()->code() == type.code())
            return displayType;
    }
    return nullptr;
}

PVDisplayTypePtr PVDisplayTypeController::displayTypeForObjectType(
    const health::PVObjectTypePtr& type) const {
    return type ? displayTypeForObjectType(*type) : nullptr;
}

PVDisplayTypePtr PVDisplayTypeController::displayTypeForObjectTypeUnifyingBloodPressureTypes(
    const health::PVObjectTypePtr& type) const {
    // Other types, and null, fall through to the plain lookup.
    if (type && (type->code() == health::PVDataTypeBloodPressureSystolic ||
                 type->code() == health::PVDataTypeBloodPressureDiastolic))
        return displayTypeForObjectType(
            health::PVObjectType::dataTypeWithCode(health::PVDataTypeBloodPressureCorrelation));
    return displayTypeForObjectType(type);
}

std::vector<PVDisplayTypePtr> PVDisplayTypeController::displayTypesForCategoryIdentifier(
    int64_t categoryID) const {
    // Stays empty when no display type has the category.
    std::vector<PVDisplayTypePtr> types;
    for (const auto& displayType : allDisplayTypes()) {
        if (displayType->categoryIdentifier() == categoryID)
            types.push_back(displayType);
    }
    return types;
}

void PVDisplayTypeController::postDisplayTypeStringValuesChanged() {
    // shared_from_this needs a controller already owned by a shared_ptr, so this cannot be called
    // from the constructor.
    base::NotificationCenter::defaultCenter().post(
        PVDisplayTypeControllerDisplayTypeStringValuesChangedNotification, shared_from_this());
}

}  // namespace healthui
