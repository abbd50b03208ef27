#pragma once
// What a data provider hands to a dashboard card: a current value, a
// secondary value or a last-updated date, each able to render itself as
// display text for a display type in the user's unit. The protocol and its
// value objects live together because each is a few lines; they hold data
// only and never fetch anything themselves.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/AttributedString.h"
#include "base/Date.h"
#include "gfx/Font.h"
#include "health/PVCorrelation.h"
#include "health/PVQuantity.h"
#include "health/PVSleepQuery.h"
#include "healthui/PVDateCache.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVUnitPreferenceController.h"
#include "healthui/PVValueRange.h"

class VLDataProviderValue {
  public:
    virtual ~VLDataProviderValue() = default;

    virtual base::AttributedString attributedStringWithDisplayType(
        const healthui::PVDisplayType& displayType,
        const healthui::PVUnitPreferenceController& unitController,
        const std::optional<gfx::Font>& valueFont,
        const std::optional<gfx::Font>& unitFont,
        const healthui::PVDateCache& dateCache) const = 0;
    // The date the value belongs to (none when it has no date).
    virtual std::optional<base::Date> date() const { return std::nullopt; }
    // The last-updated text of the date; none for values without that text.
    virtual std::optional<std::string> contextualDescriptionWithDateCache(
        const healthui::PVDateCache& dateCache) const;
    // Plain text; only quantities answer it.
    virtual std::optional<std::string> stringWithDisplayType(
        const healthui::PVDisplayType& /*displayType*/,
        const healthui::PVUnitPreferenceController& /*unitController*/) const {
        return std::nullopt;
    }
};

using VLDataProviderValuePtr = std::shared_ptr<VLDataProviderValue>;

// A value with an optional date, for the classes whose date is settable.
class VLDatedDataProviderValue : public VLDataProviderValue {
  public:
    std::optional<base::Date> date() const override { return date_; }
    void setDate(std::optional<base::Date> date) { date_ = date; }

  private:
    std::optional<base::Date> date_;
};

// A plain number in the display unit (a category value, a count, seconds).
class VLGenericDataProviderCurrentValue : public VLDatedDataProviderValue {
  public:
    explicit VLGenericDataProviderCurrentValue(double value) : value_(value) {}
    double value() const { return value_; }

    // VLDataProviderValue:
    base::AttributedString attributedStringWithDisplayType(
        const healthui::PVDisplayType& displayType,
        const healthui::PVUnitPreferenceController& unitController,
        const std::optional<gfx::Font>& valueFont,
        const std::optional<gfx::Font>& unitFont,
        const healthui::PVDateCache& dateCache) const override;

  private:
    double value_;
};

// A quantity as the store keeps it, shown in the user's unit.
class VLGenericQuantityDataProviderCurrentValue : public VLDatedDataProviderValue {
  public:
    explicit VLGenericQuantityDataProviderCurrentValue(health::PVQuantity quantity)
        : quantity_(std::move(quantity)) {}
    const health::PVQuantity& quantity() const { return quantity_; }

    // VLDataProviderValue:
    base::AttributedString attributedStringWithDisplayType(
        const healthui::PVDisplayType& displayType,
        const healthui::PVUnitPreferenceController& unitController,
        const std::optional<gfx::Font>& valueFont,
        const std::optional<gfx::Font>& unitFont,
        const healthui::PVDateCache& dateCache) const override;
    std::optional<std::string> stringWithDisplayType(
        const healthui::PVDisplayType& displayType,
        const healthui::PVUnitPreferenceController& unitController) const override;

  private:
    // The quantity in the display unit, as the screens show it.
    std::optional<double> displayNumber(
        const healthui::PVDisplayType& displayType,
        const healthui::PVUnitPreferenceController& unitController) const;

    health::PVQuantity quantity_;
};

// There is nothing to show: the no-data text.
class VLDataProviderNoDataCurrentValue : public VLDataProviderValue {
  public:
    // VLDataProviderValue:
    base::AttributedString attributedStringWithDisplayType(
        const healthui::PVDisplayType& displayType,
        const healthui::PVUnitPreferenceController& unitController,
        const std::optional<gfx::Font>& valueFont,
        const std::optional<gfx::Font>& unitFont,
        const healthui::PVDateCache& dateCache) const override;
};

// An average beside a chart, put into a format ("Average: %@").
class VLGenericDataProviderSecondaryValue : public VLDatedDataProviderValue {
  public:
    explicit VLGenericDataProviderSecondaryValue(std::optional<double> average);
    const std::optional<double>& average() const { return average_; }
    const std::string& formatString() const { return formatString_; }
    void setFormatString(std::string format) { formatString_ = std::move(format); }

    // VLDataProviderValue:
    base::AttributedString attributedStringWithDisplayType(
        const healthui::PVDisplayType& displayType,
        const healthui::PVUnitPreferenceController& unitController,
        const std::optional<gfx::Font>& valueFont,
        const std::optional<gfx::Font>& unitFont,
        const healthui::PVDateCache& dateCache) const override;

  private:
    std::optional<double> average_;
    std::string formatString_;
};

// One blood-pressure reading: systolic over diastolic in mmHg.
class VLBloodPressureDataProviderCurrentValue : public VLDataProviderValue {
  public:
    explicit VLBloodPressureDataProviderCurrentValue(const health::PVCorrelation& correlation);
    VLBloodPressureDataProviderCurrentValue(std::optional<health::PVQuantity> systolicValue,
                                            std::optional<health::PVQuantity> diastolicValue,
                                            std::optional<base::Date> date);
    const std::optional<health::PVQuantity>& systolicValue() const { return systolic_; }
    const std::optional<health::PVQuantity>& diastolicValue() const { return diastolic_; }

    // VLDataProviderValue:
    std::optional<base::Date> date() const override { return date_; }
    base::AttributedString attributedStringWithDisplayType(
        const healthui::PVDisplayType& displayType,
        const healthui::PVUnitPreferenceController& unitController,
        const std::optional<gfx::Font>& valueFont,
        const std::optional<gfx::Font>& unitFont,
        const healthui::PVDateCache& dateCache) const override;

  private:
    std::optional<health::PVQuantity> systolic_;
    std::optional<health::PVQuantity> diastolic_;
    std::optional<base::Date> date_;
};

// The time slept in one night.
class VLSleepDataProviderCurrentValue : public VLDatedDataProviderValue {
  public:
    VLSleepDataProviderCurrentValue(double timeInterval, int64_t categoryValue)
        : timeIntervalSlept_(timeInterval), categoryValue_(categoryValue) {}
    // A sleep value of the result's periods, or the no-data value when it has none.
    static VLDataProviderValuePtr dataProviderValueWithSleepQueryResult(
        const health::PVSleepQueryResult& result);

    double timeIntervalSlept() const { return timeIntervalSlept_; }
    int64_t categoryValue() const { return categoryValue_; }

    // VLDataProviderValue:
    base::AttributedString attributedStringWithDisplayType(
        const healthui::PVDisplayType& displayType,
        const healthui::PVUnitPreferenceController& unitController,
        const std::optional<gfx::Font>& valueFont,
        const std::optional<gfx::Font>& unitFont,
        const healthui::PVDateCache& dateCache) const override;

  private:
    double timeIntervalSlept_;
    int64_t categoryValue_;
};

// When a value was last recorded, as a time of day.
class VLLastUpdatedTimeDataProviderCurrentValue : public VLDatedDataProviderValue {
  public:
    // VLDataProviderValue:
    base::AttributedString attributedStringWithDisplayType(
        const healthui::PVDisplayType& displayType,
        const healthui::PVUnitPreferenceController& unitController,
        const std::optional<gfx::Font>& valueFont,
        const std::optional<gfx::Font>& unitFont,
        const healthui::PVDateCache& dateCache) const override;
};

// The day a value was last recorded: today/yesterday by date, "N days ago"
// up to 40 days, else the date.
class VLLastUpdatedDayDataProviderCurrentValue : public VLDatedDataProviderValue {
  public:
    // VLDataProviderValue:
    base::AttributedString attributedStringWithDisplayType(
        const healthui::PVDisplayType& displayType,
        const healthui::PVUnitPreferenceController& unitController,
        const std::optional<gfx::Font>& valueFont,
        const std::optional<gfx::Font>& unitFont,
        const healthui::PVDateCache& dateCache) const override;
};

// The systolic and diastolic ranges beside a blood-pressure chart.
class VLPortraitBloodPressureDataProviderSecondaryValue : public VLDataProviderValue {
  public:
    const healthui::PVNumberRange& systolicRange() const { return systolic_; }
    const healthui::PVNumberRange& diastolicRange() const { return diastolic_; }
    void setSystolicRange(healthui::PVNumberRange range) { systolic_ = std::move(range); }
    void setDiastolicRange(healthui::PVNumberRange range) { diastolic_ = std::move(range); }

    // VLDataProviderValue:
    std::optional<std::string> contextualDescriptionWithDateCache(
        const healthui::PVDateCache&) const override {
        return std::nullopt;
    }
    base::AttributedString attributedStringWithDisplayType(
        const healthui::PVDisplayType& displayType,
        const healthui::PVUnitPreferenceController& unitController,
        const std::optional<gfx::Font>& valueFont,
        const std::optional<gfx::Font>& unitFont,
        const healthui::PVDateCache& dateCache) const override;

  private:
    healthui::PVNumberRange systolic_;
    healthui::PVNumberRange diastolic_;
};

// The minimum and maximum beside a chart.
class VLPortraitChartDataProviderMinMaxSecondaryValue : public VLDataProviderValue {
  public:
    const std::optional<healthui::PVNumberRange>& minMaxValueRange() const { return range_; }
    void setMinMaxValueRange(std::optional<healthui::PVNumberRange> range) {
        range_ = std::move(range);
    }

    // VLDataProviderValue:
    std::optional<std::string> contextualDescriptionWithDateCache(
        const healthui::PVDateCache&) const override {
        return std::nullopt;
    }
    base::AttributedString attributedStringWithDisplayType(
        const healthui::PVDisplayType& displayType,
        const healthui::PVUnitPreferenceController& unitController,
        const std::optional<gfx::Font>& valueFont,
        const std::optional<gfx::Font>& unitFont,
        const healthui::PVDateCache& dateCache) const override;

  private:
    std::optional<healthui::PVNumberRange> range_;
};

// The date of the most recent sample, put into a format ("Last Positive: %@"),
// optionally after a dot.
class VLMostRecentDateSecondaryValueDataProviderValue : public VLDatedDataProviderValue {
  public:
    const std::string& secondaryValueFormatString() const { return format_; }
    void setSecondaryValueFormatString(std::string format) { format_ = std::move(format); }
    bool shouldPrefixSecondaryValueWithDot() const { return dot_; }
    void setShouldPrefixSecondaryValueWithDot(bool dot) { dot_ = dot; }

    // VLDataProviderValue:
    std::optional<std::string> contextualDescriptionWithDateCache(
        const healthui::PVDateCache&) const override {
        return std::nullopt;
    }
    base::AttributedString attributedStringWithDisplayType(
        const healthui::PVDisplayType& displayType,
        const healthui::PVUnitPreferenceController& unitController,
        const std::optional<gfx::Font>& valueFont,
        const std::optional<gfx::Font>& unitFont,
        const healthui::PVDateCache& dateCache) const override;

  private:
    std::string format_ = "%@";
    bool dot_ = false;
};

// The value of the most recent sample: category and quantity samples and
// blood-pressure correlations have one; anything else none.
VLDataProviderValuePtr VLDataProviderValueForSample(const health::PVSamplePtr& sample);
