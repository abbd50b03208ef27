#pragma once
// One kind of health data as the screens show it: its object and sample
// type, category, names and keywords, icon, presentation options and charting
// rules per time scope, preferred units, merge strategy, value labels and the
// flags that decide what the screens offer (manual entry, unit-change
// confirmation, hierarchical lists). The catalogue's display types come from
// PVDisplayTypeController; an app may build its own from a dictionary (its
// synthetic types, numbered from 102). Not a store type: it only points at one.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/AttributedString.h"
#include "gfx/Color.h"
#include "gfx/Image.h"
#include "health/PVObjectType.h"
#include "health/PVPredicate.h"
#include "health/PVUnit.h"
#include "healthui/PVDisplayTypeChartingRules.h"
#include "healthui/PVNumberFormatter.h"
#include "healthui/PVValueRange.h"

namespace gfx {
class Image;
}

namespace healthui {

class PVDisplayCategoryController;
class PVGraphSeries;
class PVUnitPreferenceController;

// Presentation-option bits (presentationOptionsForTimeScope).
enum PVDisplayTypePresentationOption : uint64_t {
    PVPresentationMostRecentValue = 0x1,
    PVPresentationCumulativeSum = 0x2,
    PVPresentationMostRecentTimePeriod = 0x4,
    PVPresentationSleep = 0x8,
    PVPresentationCount = 0x10,
    PVPresentationSecondaryValueFromChart = 0x20,
    PVPresentationSecondaryValueAverage = 0x40,
    PVPresentationMostRecentDate = 0x80,
    PVPresentationLastUpdatedDay = 0x100,
    PVPresentationStatisticsMinMax = 0x8000,
    PVPresentationStatisticsAverage = 0x20000,
    PVPresentationStatisticsSum = 0x40000,
    PVPresentationSampleCount = 0x80000,
    PVPresentationTimePeriodLine = 0x100000,
    PVPresentationTimePeriodDuration = 0x200000,
    PVPresentationStackedCategoryValues = 0x400000,
    PVPresentationSamplesExist = 0x800000,
    PVPresentationBloodPressure = 0x1000000,
    PVPresentationDailySleep = 0x4000000,
    PVPresentationDailyPointInterval = 0x8000000,
};

// How samples of one interval combine into one value.
enum class PVDisplayTypeMergeStrategy { None, Sum, Average, Count, TimePeriodUnion };

// The extra condition of a display type's chart queries.
struct PVDisplayTypeChartingPredicate {
    std::optional<int64_t> categoryValue;  // category samples of this value only

    // The store predicate of the condition (nullopt when it holds nothing).
    std::optional<health::PVPredicate> predicate() const;

    bool operator==(const PVDisplayTypeChartingPredicate&) const = default;
};

// What a display type is built from (the platform's lookup dictionary).
struct PVDisplayTypeDictionary {
    int64_t displayTypeIdentifier = 0;  // PVDisplayTypeLookupKeyDisplayTypeIdentifier
    int64_t dataTypeCode = 0;           // PVDisplayTypeLookupKeyDataTypeCode
    int64_t categoryIdentifier = 0;     // PVDisplayTypeLookupKeyCategoryID
    std::string displayName;            // PVDisplayTypeLookupKeyDisplayName (the text itself)
    // PVDisplayTypeLookupKeyUnitDisplayNameOverrides: unit text -> string-table key.
    std::optional<std::map<std::string, std::string>> unitDisplayNameOverrides;
    // PVDisplayTypeLookupKeyChartRules.
    std::shared_ptr<const PVDisplayTypeChartingRules> chartingRules;
};

class PVDisplayType {
  public:
    // What the catalogue says of a display type.
    struct Record {
        int64_t identifier = 0;
        int64_t categoryIdentifier = 0;
        health::PVObjectTypePtr objectType;
        std::string nameKey;      // empty: displayName is literal
        std::string literalName;  // for types built from a dictionary
        std::string keywordsKey;
        std::string iconName;
        std::map<std::string, std::string> preferredUnitByRegion;  // "default", "US", …
        std::vector<std::string> availableUnits;
        std::map<std::string, std::string> unitNameKeyOverrides;
        std::array<uint64_t, PVTimeScopeCount> presentationOptions{};
        std::shared_ptr<const PVDisplayTypeChartingRules> chartingRules;
        PVDisplayTypeMergeStrategy mergeStrategy = PVDisplayTypeMergeStrategy::None;
        std::optional<PVDisplayTypeChartingPredicate> chartingPredicate;
        std::map<int64_t, std::string> enumeratedValueLabelKeys;
        bool allowsManualEntry = false;
        bool allowsFavorites = true;
        bool requiresUnitChangeConfirmation = false;
        std::string unitChangeCautionKey;  // empty: no caution
        bool listsHierarchically = false;
        bool isDocument = false;
        std::string detailImageName;  // a PNG of the app's resources; empty: none
        std::string embeddedNameKey;  // empty: the display name
        // The type whose saved objects name the type's writers; nullptr: the sample type.
        health::PVObjectTypePtr recordType;
        bool disallowsSourceReordering = false;
    };

    explicit PVDisplayType(Record record);
    // initFromDictionary: nullptr when the data-type code names no store type.
    static std::shared_ptr<PVDisplayType> fromDictionary(const PVDisplayTypeDictionary& dictionary);
    // The record of a dictionary, for subclasses; nullopt when it fails.
    static std::optional<Record> recordFromDictionary(const PVDisplayTypeDictionary& dictionary);
    virtual ~PVDisplayType() = default;
    PVDisplayType(const PVDisplayType&) = delete;
    PVDisplayType& operator=(const PVDisplayType&) = delete;

    int64_t displayTypeIdentifier() const { return record_.identifier; }
    int64_t categoryIdentifier() const { return record_.categoryIdentifier; }
    const health::PVObjectTypePtr& objectType() const { return record_.objectType; }
    // The object type when samples of it exist (nullptr for characteristics
    // and activity summaries).
    health::PVObjectTypePtr sampleType() const;

    virtual std::string displayName() const;
    // A name short enough for a strip or a legend.
    std::string shortenedDisplayName() const;
    // The name in an entry form's row.
    std::string labelDisplayName() const { return displayName(); }
    std::vector<std::string> keywords() const;
    const std::string& iconName() const { return record_.iconName; }
    // Whether this is the display type of the day's activity rings.
    bool isActivitySummary() const;
    // Whether the type is a characteristic (date of birth, blood type…),
    // which the profile shows rather than a detail page.
    bool isCharacteristic() const;
    // The picture beside the type's name in lists: its category's.
    std::shared_ptr<gfx::Image> listIcon() const;
    // Whether deleting its samples may take associated ones with them (a
    // workout's heart rates and energy).
    bool supportsAssociatedSamples() const;
    // The glyph of the type on value cards; none in this catalogue (cards give
    // it no room then).
    virtual std::shared_ptr<gfx::Image> displayTypeIcon() const { return nullptr; }
    // The image beside the unit of a value; none in this catalogue.
    virtual std::shared_ptr<gfx::Image> unitIcon() const { return nullptr; }

    uint64_t presentationOptionsForTimeScope(int64_t timeScope) const;
    const std::shared_ptr<const PVDisplayTypeChartingRules>& chartingRules() const {
        return record_.chartingRules;
    }
    std::optional<PVDisplayTypeChartingPredicate> chartingPredicateForTimeScope(
        int64_t timeScope) const;
    PVDisplayTypeMergeStrategy mergeStrategy() const { return record_.mergeStrategy; }

    // The number formatter of values in unit: the precision rule's for plain
    // quantities, a time-period formatter for durations, the shared height
    // formatter for heights. The formatting context is for callers that
    // tell several uses apart; the catalogue's formatters do not.
    std::shared_ptr<const PVNumberFormatter> pv_numberFormatterForUnit(
        const health::PVUnit& unit) const;
    std::shared_ptr<const PVNumberFormatter> pv_numberFormatterForUnit(
        const health::PVUnit& unit,
        int64_t formattingContext) const;

    // Values as the store keeps them and as the screens show them; the same
    // numbers for every type of this catalogue.
    double adjustedValueForDaemonValue(double value) const { return value; }
    double adjustedValueForClientValue(double value) const { return value; }

    // Category values and their localized labels (0 -> "In Bed").
    std::map<int64_t, std::string> pv_enumeratedValueLabels() const;

    bool allowsManualEntry() const { return record_.allowsManualEntry; }
    // Whether the dashboard may show it as a favourite.
    bool allowsFavorites() const { return record_.allowsFavorites; }
    bool requiresUnitChangeConfirmation() const { return record_.requiresUnitChangeConfirmation; }
    // What the unit chooser warns of a change of unit; none for most types.
    std::optional<std::string> unitChangeCautionaryText() const;
    bool listsHierarchically() const { return record_.listsHierarchically; }

    // The description: a summary (another one where a watch is paired), an
    // attribution whose "[text](url)" parts are links, a cautionary note and
    // a picture. Texts a type has no key for are empty.
    std::string summary() const;
    std::string summaryForPairedWatch() const;
    base::AttributedString attributedSummaryAttribution() const;
    bool summaryAttributionHasLink() const;
    std::string cautionaryText() const;
    virtual std::shared_ptr<gfx::Image> detailImage() const;
    bool isDocument() const { return record_.isDocument; }
    // The name inside a sentence ("Apps you allow to read … can see it").
    std::string embeddedDisplayName() const;
    // The type whose writers the data sources page lists: the sample type
    // unless the catalogue names another (the activity rings are made of
    // active energy); nullptr when neither exists.
    health::PVObjectTypePtr recordSampleType() const;
    // Whether the order of the type's sources means nothing (each object
    // stands alone), so the user may not change it.
    bool disallowsSourceReordering() const { return record_.disallowsSourceReordering; }
    // The type's picture over its sharing settings: its category's mark, 60 points.
    std::shared_ptr<gfx::Image> shareIcon() const;
    // Entry screens round typed values half up.
    int64_t roundingMode() const { return 0; }
    bool shouldUseSingleSecondaryValue() const { return false; }
    bool shouldDisplayUnitStringOnYAxis() const { return false; }

    // Units: the catalogue's preference for a region ("US", "GB", …; others
    // take "default") and the units a user may choose.
    std::optional<health::PVUnit> defaultUnitForRegion(const std::string& regionCode) const;
    std::vector<health::PVUnit> availableUnits() const;
    const std::map<std::string, std::string>& unitNameKeyOverrides() const {
        return record_.unitNameKeyOverrides;
    }

    // The unit's name beside a value: the display type's own word for the
    // unit (steps, BPM) or the unit controller's name of its unit.
    virtual std::string unitNameForValue(std::optional<double> value,
                                         const PVUnitPreferenceController& unitController) const;
    // The colour of the display type's category.
    virtual gfx::Color colorWithDisplayCategoryController(
        const PVDisplayCategoryController& controller) const;

    virtual std::string description() const;

    // A ready-made series of the date graph: none for catalogue types; types an
    // app builds for derived quantities carry their own.
    virtual std::shared_ptr<PVGraphSeries> graphSeries() const { return nullptr; }

    // The dates a chart of the type spans before any data is asked for: none
    // unless set (types built for a fixed stretch of time set one).
    const std::optional<PVDateRange>& defaultDataRange() const { return defaultDataRange_; }
    void setDefaultDataRange(std::optional<PVDateRange> range) {
        defaultDataRange_ = std::move(range);
    }

    const Record& record() const { return record_; }

  private:
    Record record_;
    std::optional<PVDateRange> defaultDataRange_;
};

using PVDisplayTypePtr = std::shared_ptr<PVDisplayType>;

}  // namespace healthui
