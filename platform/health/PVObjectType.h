#pragma once
// The kinds of data the health-data store keeps, each named by an identifier
// ("PVQuantityTypeIdentifierHeartRate") and an integer data-type code (5).
// Types come from the store's catalogue (Resources/object-types.json.inc, built
// into the library): there is one instance per code for the life of the
// process, so pointers compare. Unknown identifiers and codes give nullptr.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace health {

class PVActivitySummaryType;
class PVCategoryType;
class PVCharacteristicType;
class PVCorrelationType;
class PVDocumentType;
class PVQuantityType;
class PVSeriesType;
class PVWorkoutType;

enum class PVObjectTypeKind {
    Quantity,
    Category,
    Correlation,
    Workout,
    ActivitySummary,
    Document,
    Characteristic,
    Series,
};

// "quantity", "category", … as the catalogue writes them.
const char* PVObjectTypeKindName(PVObjectTypeKind kind);

class PVObjectType {
  public:
    virtual ~PVObjectType() = default;
    PVObjectType(const PVObjectType&) = delete;
    PVObjectType& operator=(const PVObjectType&) = delete;

    // The type of a data-type code, of any kind; nullptr when the catalogue has none.
    static std::shared_ptr<const PVObjectType> dataTypeWithCode(int64_t code);
    // The type of an identifier, of any kind; nullptr when unknown.
    static std::shared_ptr<const PVObjectType> typeForIdentifier(const std::string& identifier);

    // By kind; nullptr when unknown or of another kind.
    static std::shared_ptr<const PVQuantityType> quantityTypeForIdentifier(const std::string& id);
    static std::shared_ptr<const PVCategoryType> categoryTypeForIdentifier(const std::string& id);
    static std::shared_ptr<const PVCorrelationType> correlationTypeForIdentifier(
        const std::string& id);
    static std::shared_ptr<const PVCharacteristicType> characteristicTypeForIdentifier(
        const std::string& id);
    static std::shared_ptr<const PVDocumentType> documentTypeForIdentifier(const std::string& id);
    static std::shared_ptr<const PVSeriesType> seriesTypeForIdentifier(const std::string& id);
    static std::shared_ptr<const PVWorkoutType> workoutType();
    static std::shared_ptr<const PVActivitySummaryType> activitySummaryType();
    // The type whose stored date range spans the days that have an activity
    // summary (from the start of the first to the end of the last): the
    // activity summary type itself, whose summaries the store keeps per day.
    static std::shared_ptr<const PVObjectType> activityCacheType();

    // Every type of the catalogue in ascending code.
    static const std::vector<std::shared_ptr<const PVObjectType>>& allTypes();

    int64_t code() const { return code_; }
    const std::string& identifier() const { return identifier_; }
    PVObjectTypeKind kind() const { return kind_; }

    // Samples of this type have a start and an end (everything but
    // characteristics and activity summaries).
    bool isSampleType() const;
    // Not offered to other apps (identifiers that begin with "_").
    bool isPrivate() const { return !identifier_.empty() && identifier_[0] == '_'; }

    // The identifier, for logs.
    const std::string& description() const { return identifier_; }

  protected:
    PVObjectType(int64_t code, std::string identifier, PVObjectTypeKind kind)
        : code_(code), identifier_(std::move(identifier)), kind_(kind) {}

  private:
    int64_t code_;
    std::string identifier_;
    PVObjectTypeKind kind_;
};

using PVObjectTypePtr = std::shared_ptr<const PVObjectType>;

// Orders types by code, for maps and sets that outlive one run's pointers.
struct PVObjectTypeCodeLess {
    bool operator()(const PVObjectTypePtr& a, const PVObjectTypePtr& b) const {
        return (a ? a->code() : -1) < (b ? b->code() : -1);
    }
};

// The catalogue's enumerated names of a category or characteristic value
// (0 -> "PVCategoryValueSleepAnalysisInBed"), in ascending value.
using PVEnumerationNames = std::map<int64_t, std::string>;

}  // namespace health
