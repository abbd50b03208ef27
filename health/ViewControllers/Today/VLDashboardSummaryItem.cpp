/*
 * Turns a day's health summary into a display value once, during construction. The display type
 * looked up for the summary decides the category and, through its presentation options, which kind
 * of value object is built; a systolic and diastolic pair takes its own path and yields one
 * combined value. The steps depend on each other: display type first, then category and date, then
 * the value, which reads both. Later calls only format the stored value, using the profile's unit
 * controller and date cache.
 */
#include "ViewControllers/Today/VLDashboardSummaryItem.h"

#include <algorithm>
#include <any>

#include "VLProfile.h"
#include "base/Assert.h"
#include "health/PVDataTypeCodes.h"
#include "health/PVLogging.h"
#include "health/PVObjectType.h"
#include "health/PVQuantity.h"
#include "health/PVSleepQuery.h"
#include "health/PVUnit.h"
#include "healthui/PVDisplayCategoryController.h"
#include "healthui/PVDisplayTypeController.h"

namespace {

bool isBloodPressureComponent(int64_t code) {
    return code == health::PVDataTypeBloodPressureSystolic ||
           code == health::PVDataTypeBloodPressureDiastolic;
}

// Pointer any_casts give null on a type mismatch instead of throwing, so an empty any or an
// unlisted type ends as nullopt. The match is exact: a plain int or a float is not picked up.
std::optional<double> numberOf(const std::any& value) {
    if (const auto* number = std::any_cast<int64_t>(&value))
        return static_cast<double>(*number);
    if (const auto* number = std::any_cast<double>(&value))
        return *number;
    return std::nullopt;
}

// The value in unit: a quantity converted, or a plain number as it is.
std::optional<double> numberOf(const std::any& value, const char* unit) {
    if (const auto* quantity = std::any_cast<health::PVQuantity>(&value)) {
        const auto target = health::PVUnit::unitFromString(unit);
        // Compatibility is tested before converting, so a quantity of another dimension becomes
        // "no value" rather than reaching the conversion.
        if (!quantity->isCompatibleWithUnit(target))
            return std::nullopt;
        return quantity->doubleValueForUnit(target);
    }
    return numberOf(value);
}

// Builds the concrete type first because setDate is called on it before the pointer is converted
// to the common value type. The no-data values are made without this helper and so get no date
// here.
template <typename Value, typename... Args>
VLDataProviderValuePtr dated(std::optional<base::Date> date, Args&&... args) {
    auto value = std::make_shared<Value>(std::forward<Args>(args)...);
    value->setDate(date);
    return value;
}

}  // namespace

VLDashboardSummaryItem::VLDashboardSummaryItem(health::PVSummaryPtr summary,
                                               std::shared_ptr<VLProfile> profile)
    : profile_(std::move(profile)) {
    BASE_ASSERT(summary, "summary");
    // A lone systolic or diastolic summary would show half a reading, so it belongs in the
    // constructor that takes both.
    BASE_ASSERT(!isBloodPressureComponent(summary->typeCode()),
                "Blood pressure components need the pair initializer");
    summaries_ = {summary};
    displayType_ = profile_->displayTypeController()->displayTypeForObjectType(
        health::PVObjectType::dataTypeWithCode(summary->typeCode()));
    takeCategory();
    // Must precede valueForSummary, which stamps lastUpdated_ on the values it builds.
    lastUpdated_ = summary->latestSampleDate();
    value_ = valueForSummary(*summary);
}

VLDashboardSummaryItem::VLDashboardSummaryItem(health::PVSummaryPtr systolicSummary,
                                               health::PVSummaryPtr diastolicSummary,
                                               std::shared_ptr<VLProfile> profile)
    : profile_(std::move(profile)) {
    BASE_ASSERT(
        systolicSummary && systolicSummary->typeCode() == health::PVDataTypeBloodPressureSystolic,
        "systolicSummary is a systolic summary");
    BASE_ASSERT(diastolicSummary &&
                    diastolicSummary->typeCode() == health::PVDataTypeBloodPressureDiastolic,
                "diastolicSummary is a diastolic summary");
    summaries_ = {systolicSummary, diastolicSummary};
    // The unifying lookup maps the systolic type to the display type shared by both components, so
    // one lookup serves the pair.
    displayType_ =
        profile_->displayTypeController()->displayTypeForObjectTypeUnifyingBloodPressureTypes(
            health::PVObjectType::dataTypeWithCode(systolicSummary->typeCode()));
    takeCategory();
    // The newer of the two dates stands for the pair. Should one be an empty optional, it compares
    // less than a real date, so the real one wins.
    lastUpdated_ =
        std::max(systolicSummary->latestSampleDate(), diastolicSummary->latestSampleDate());
    // Each half is optional: a summary whose value is not a quantity leaves its side empty, and
    // the other side is still passed on.
    const auto* systolic = std::any_cast<health::PVQuantity>(&systolicSummary->value());
    const auto* diastolic = std::any_cast<health::PVQuantity>(&diastolicSummary->value());
    value_ = std::make_shared<VLBloodPressureDataProviderCurrentValue>(
        systolic ? std::optional(*systolic) : std::nullopt,
        diastolic ? std::optional(*diastolic) : std::nullopt, lastUpdated_);
}

// Needs displayType_ to be set already; without one the category stays null.
void VLDashboardSummaryItem::takeCategory() {
    if (displayType_)
        displayCategory_ = profile_->displayCategoryController()->categoryWithID(
            displayType_->categoryIdentifier());
}

// Option bits are tested in a fixed order and the first one set decides, so a type with both the
// cumulative and the most recent bit is treated as cumulative. Once a bit is chosen, a value of
// the wrong type gives a no-data value, not a try at the next bit.
VLDataProviderValuePtr VLDashboardSummaryItem::valueForSummary(
    const health::PVSummary& summary) const {
    if (!displayType_)
        return std::make_shared<VLDataProviderNoDataCurrentValue>();
    // Scope 3 is the one for which the dashboard cell builds an hour axis.
    const uint64_t options = displayType_->presentationOptionsForTimeScope(3);
    const auto& value = summary.value();
    const auto type = displayType_->objectType();
    const auto* quantity = std::any_cast<health::PVQuantity>(&value);
    if (options & healthui::PVPresentationCumulativeSum) {
        if (!quantity)
            return std::make_shared<VLDataProviderNoDataCurrentValue>();
        return dated<VLGenericQuantityDataProviderCurrentValue>(lastUpdated_, *quantity);
    }
    if (options & healthui::PVPresentationMostRecentValue) {
        // A correlation is only logged here and then falls to the no-data return below; the pair
        // constructor builds its value without calling this method.
        if (type && type->kind() == health::PVObjectTypeKind::Correlation)
            health::PVLogDefault().debug(
                "VLDashboardSummaryItems for blood pressure correlations should be instantiated "
                "with VLDashboardSummaryItem's BP-specific initializer.");
        else if (quantity)
            return dated<VLGenericQuantityDataProviderCurrentValue>(lastUpdated_, *quantity);
        else if (type && type->kind() == health::PVObjectTypeKind::Category) {
            // Quantities were taken by the branch above, so the overload without a unit is enough
            // for a category's plain number.
            if (auto number = numberOf(value))
                return dated<VLGenericDataProviderCurrentValue>(lastUpdated_, *number);
        }
        return std::make_shared<VLDataProviderNoDataCurrentValue>();
    }
    if (options & healthui::PVPresentationMostRecentTimePeriod) {
        if (auto seconds = numberOf(value, "s"))
            return dated<VLGenericDataProviderCurrentValue>(lastUpdated_, *seconds);
        return std::make_shared<VLDataProviderNoDataCurrentValue>();
    }
    if (options & healthui::PVPresentationCount) {
        // For example, a stand hour count of 12 leaves here as 12 * 3600 = 43200 seconds.
        if (auto count = numberOf(value, "count")) {
            // Stand hours are written as a duration rounded to hours: a count
            // of stood hours is that many hours, not seconds.
            if (type && type->code() == health::PVDataTypeQuenvarStandHour)
                *count *= 3600;
            return dated<VLGenericDataProviderCurrentValue>(lastUpdated_, *count);
        }
        return std::make_shared<VLDataProviderNoDataCurrentValue>();
    }
    if (options & healthui::PVPresentationSleep) {
        if (const auto* sleep = std::any_cast<health::PVSleepQueryResult>(&value))
            return VLSleepDataProviderCurrentValue::dataProviderValueWithSleepQueryResult(*sleep);
        return std::make_shared<VLDataProviderNoDataCurrentValue>();
    }
    // With none of the tested bits set, the value carries just the date of the latest sample.
    return dated<VLLastUpdatedTimeDataProviderCurrentValue>(summary.latestSampleDate());
}

bool VLDashboardSummaryItem::containsActivitySummary() const {
    return std::any_of(summaries_.begin(), summaries_.end(), [](const auto& summary) {
        return summary->typeCode() == health::PVDataTypeActivitySummary;
    });
}

base::AttributedString VLDashboardSummaryItem::mostRecentValueWithValueFont(
    const gfx::Font& valueFont,
    const gfx::Font& unitFont) {
    // Without a display type there is nothing to format by, so the text is empty even though
    // value_ then holds a no-data object.
    if (!displayType_ || !value_)
        return {};
    return value_->attributedStringWithDisplayType(*displayType_, *profile_->unitController(),
                                                   valueFont, unitFont, *profile_->dateCache());
}

std::optional<std::string> VLDashboardSummaryItem::primaryValueContextualText() {
    if (!value_)
        return std::nullopt;
    return value_->contextualDescriptionWithDateCache(*profile_->dateCache());
}
