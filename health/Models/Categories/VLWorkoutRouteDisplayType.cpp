/*
 * Builds the display type for workout routes from a small dictionary turned into a record, and
 * localizes its name on request.
 */
#include "Models/Categories/VLWorkoutRouteDisplayType.h"

#include <utility>

#include "base/Assert.h"
#include "health/PVDataTypeCodes.h"
#include "healthui/PVLocalizedStrings.h"

namespace {

constexpr const char* kDisplayName = "WORKOUT_ROUTE";

}  // namespace

std::shared_ptr<VLWorkoutRouteDisplayType> VLWorkoutRouteDisplayType::sharedDisplayType() {
    healthui::PVDisplayTypeDictionary dictionary;
    dictionary.categoryIdentifier = kCategoryIdentifier;
    dictionary.displayName = kDisplayName;
    dictionary.dataTypeCode = health::PVDataTypeWorkoutRoute;
    // The conversion can yield nothing, so the assertion has to come before the record is
    // dereferenced and moved into the new object.
    auto record = recordFromDictionary(dictionary);
    BASE_ASSERT(record.has_value(), "the store knows no workout-route type");
    return std::make_shared<VLWorkoutRouteDisplayType>(std::move(*record));
}

std::string VLWorkoutRouteDisplayType::displayName() const {
    return healthui::PVVessraLocalizedString(kDisplayName);
}
