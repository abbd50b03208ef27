/*
 * Looks object types up in the shared catalogue, by code or by identifier, and returns them as
 * their concrete classes. Most lookups end in typed, which compares the type's kind and then
 * casts; sample types and the heartbeat sequence type have checks of their own. A type that is
 * missing or of another kind comes back as null, so callers must test the result.
 */
#include "health/PVObjectType.h"

#include "health/PVActivitySummaryType.h"
#include "health/PVCategoryType.h"
#include "health/PVCharacteristicType.h"
#include "health/PVCorrelationType.h"
#include "health/PVDocumentType.h"
#include "health/PVHeartbeatSequenceSampleType.h"
#include "health/PVObjectTypeCatalogue.h"
#include "health/PVQuantityType.h"
#include "health/PVSeriesType.h"
#include "health/PVTypeIdentifiers.h"
#include "health/PVWorkoutType.h"

namespace health {

namespace {

// The cast has no run-time check: the kind alone vouches for the class. The catalogue must
// therefore build every type of a kind as the class paired with that kind here, or the pointer
// would be wrong.
template <class T>
std::shared_ptr<const T> typed(const PVObjectTypePtr& type, PVObjectTypeKind kind) {
    if (!type || type->kind() != kind)
        return nullptr;
    return std::static_pointer_cast<const T>(type);
}

const PVObjectTypeCatalogue& catalogue() {
    return PVObjectTypeCatalogue::shared();
}

}  // namespace

// The switch has no default, which lets compilers warn when a new kind lacks a name. The return
// after it serves values outside the enumeration.
const char* PVObjectTypeKindName(PVObjectTypeKind kind) {
    switch (kind) {
        case PVObjectTypeKind::Quantity:
            return "quantity";
        case PVObjectTypeKind::Category:
            return "category";
        case PVObjectTypeKind::Correlation:
            return "correlation";
        case PVObjectTypeKind::Workout:
            return "workout";
        case PVObjectTypeKind::ActivitySummary:
            return "activitySummary";
        case PVObjectTypeKind::Document:
            return "document";
        case PVObjectTypeKind::Characteristic:
            return "characteristic";
        case PVObjectTypeKind::Series:
            return "series";
    }
    return "unknown";
}

PVObjectTypePtr PVObjectType::dataTypeWithCode(int64_t code) {
    return catalogue().typeWithCode(code);
}

PVObjectTypePtr PVObjectType::typeForIdentifier(const std::string& identifier) {
    return catalogue().typeWithIdentifier(identifier);
}

// The identifier must belong to a quantity type. That of sleep analysis, a category, gives null
// here even though typeForIdentifier finds it.
std::shared_ptr<const PVQuantityType> PVObjectType::quantityTypeForIdentifier(
    const std::string& id) {
    return typed<PVQuantityType>(typeForIdentifier(id), PVObjectTypeKind::Quantity);
}

std::shared_ptr<const PVCategoryType> PVObjectType::categoryTypeForIdentifier(
    const std::string& id) {
    return typed<PVCategoryType>(typeForIdentifier(id), PVObjectTypeKind::Category);
}

std::shared_ptr<const PVCorrelationType> PVObjectType::correlationTypeForIdentifier(
    const std::string& id) {
    return typed<PVCorrelationType>(typeForIdentifier(id), PVObjectTypeKind::Correlation);
}

std::shared_ptr<const PVCharacteristicType> PVObjectType::characteristicTypeForIdentifier(
    const std::string& id) {
    return typed<PVCharacteristicType>(typeForIdentifier(id), PVObjectTypeKind::Characteristic);
}

std::shared_ptr<const PVDocumentType> PVObjectType::documentTypeForIdentifier(
    const std::string& id) {
    return typed<PVDocumentType>(typeForIdentifier(id), PVObjectTypeKind::Document);
}

std::shared_ptr<const PVSeriesType> PVObjectType::seriesTypeForIdentifier(const std::string& id) {
    return typed<PVSeriesType>(typeForIdentifier(id), PVObjectTypeKind::Series);
}

// Workouts have a single type, so its fixed identifier takes the place of a parameter.
std::shared_ptr<const PVWorkoutType> PVObjectType::workoutType() {
    return typed<PVWorkoutType>(typeForIdentifier(PVWorkoutTypeIdentifier),
                                PVObjectTypeKind::Workout);
}

std::shared_ptr<const PVActivitySummaryType> PVObjectType::activitySummaryType() {
    return typed<PVActivitySummaryType>(typeForIdentifier(PVActivitySummaryTypeIdentifier),
                                        PVObjectTypeKind::ActivitySummary);
}

// The same object as the activity summary type, returned under the base class.
std::shared_ptr<const PVObjectType> PVObjectType::activityCacheType() {
    return activitySummaryType();
}

const std::vector<PVObjectTypePtr>& PVObjectType::allTypes() {
    return catalogue().allTypes();
}

// Any kind not named here counts as a sample type. A new kind whose class does not derive from
// PVSampleType must be added, because PVSampleType::dataTypeWithCode casts on the strength of this
// answer.
bool PVObjectType::isSampleType() const {
    return kind_ != PVObjectTypeKind::Characteristic && kind_ != PVObjectTypeKind::ActivitySummary;
}

std::shared_ptr<const PVSampleType> PVSampleType::dataTypeWithCode(int64_t code) {
    // The base class has to be named: a plain dataTypeWithCode would find this function again and
    // recurse without end.
    PVObjectTypePtr type = PVObjectType::dataTypeWithCode(code);
    if (!type || !type->isSampleType())
        return nullptr;
    return std::static_pointer_cast<const PVSampleType>(type);
}

// Defines a class's own dataTypeWithCode, which hides the base's and returns null when the code
// belongs to another kind.
#define PV_TYPED_DATA_TYPE_WITH_CODE(Class, Kind)                                          \
    std::shared_ptr<const Class> Class::dataTypeWithCode(int64_t code) {                   \
        return typed<Class>(PVObjectType::dataTypeWithCode(code), PVObjectTypeKind::Kind); \
    }

// Each line pairs a class with its kind. A wrong pair would still compile, and typed would then
// cast to the wrong class.
PV_TYPED_DATA_TYPE_WITH_CODE(PVQuantityType, Quantity)
PV_TYPED_DATA_TYPE_WITH_CODE(PVCategoryType, Category)
PV_TYPED_DATA_TYPE_WITH_CODE(PVCorrelationType, Correlation)
PV_TYPED_DATA_TYPE_WITH_CODE(PVWorkoutType, Workout)
PV_TYPED_DATA_TYPE_WITH_CODE(PVActivitySummaryType, ActivitySummary)
PV_TYPED_DATA_TYPE_WITH_CODE(PVDocumentType, Document)
PV_TYPED_DATA_TYPE_WITH_CODE(PVCharacteristicType, Characteristic)
PV_TYPED_DATA_TYPE_WITH_CODE(PVSeriesType, Series)

#undef PV_TYPED_DATA_TYPE_WITH_CODE

std::shared_ptr<const PVHeartbeatSequenceSampleType>
PVHeartbeatSequenceSampleType::heartbeatSequenceType() {
    // Cast with a run-time check, unlike typed: an entry of some other class under this identifier
    // gives null.
    return std::dynamic_pointer_cast<const PVHeartbeatSequenceSampleType>(
        PVObjectType::typeForIdentifier(PVDataTypeIdentifierHeartbeatSeries));
}

}  // namespace health
