#pragma once
// The chart providers that chart samples rather than statistics: one sample
// query over the chart range whose answer is turned into the point list on
// the store's thread, so the stored value already holds the points (and,
// for the duration chart, its daily average). Each member adds only its rule
// from samples to points.

#include <optional>
#include <string>

#include "Models/Data/VLPortraitChartDataProvider.h"
#include "health/PVSample.h"

// The largest pause between two samples of one section of a samples-exist chart.
inline constexpr double PVMaximumGapForConsecutiveSections = 60 * 60;

// What a sample-query provider delivers: its one point list, and the average
// that goes with it when the rule computes one.
struct VLSampleChartValue {
    VLChartPointLists points;
    std::optional<double> average;
};

class VLPortraitSampleQueryChartDataProvider : public VLPortraitChartDataProvider {
  public:
    using VLPortraitChartDataProvider::VLPortraitChartDataProvider;

  protected:
    // The rule: samples (none after an error) to the delivered value. Runs on
    // the store's thread; range is the chart range, worked out beforehand on
    // the main thread.
    virtual VLSampleChartValue generateChartValueFromSamples(const health::PVSampleArray* samples,
                                                             const healthui::PVDateRange& range);

    // The stored value, if any.
    const VLSampleChartValue* chartValue() const;

    // VLPortraitDataProvider:
    healthui::PVHealthQueryFetchOperationPtr fetchOperationWithCompletion(
        FetchCompletion completion) override;
    // VLPortraitChartDataProvider:
    std::optional<VLChartPointLists> generateChartPoints() override;
};

// Each merged time period as a pair of points at y 0.
class VLPortraitTimePeriodHorizontalLineChartDataProvider
    : public VLPortraitSampleQueryChartDataProvider {
  public:
    using VLPortraitSampleQueryChartDataProvider::VLPortraitSampleQueryChartDataProvider;
    static VLChartPointList createChartPointsFromStartDate(std::optional<base::Date> start,
                                                           std::optional<base::Date> end,
                                                           double yValue);

  protected:
    VLSampleChartValue generateChartValueFromSamples(const health::PVSampleArray* samples,
                                                     const healthui::PVDateRange& range) override;
};

// The total duration of the periods per chart interval (the mean of daily
// totals where the scope charts daily averages).
class VLPortraitTimePeriodCumulativeDurationDataProvider
    : public VLPortraitSampleQueryChartDataProvider {
  public:
    using VLPortraitSampleQueryChartDataProvider::VLPortraitSampleQueryChartDataProvider;

  protected:
    VLSampleChartValue generateChartValueFromSamples(const health::PVSampleArray* samples,
                                                     const healthui::PVDateRange& range) override;
    std::optional<double> generateAverageValue() override;
    std::optional<std::string> averageSecondaryValueFormatString() override;
};

// Merged periods per category value, each pair at y = the value.
class VLPortraitStackedCategoryValueChartDataProvider
    : public VLPortraitSampleQueryChartDataProvider {
  public:
    using VLPortraitSampleQueryChartDataProvider::VLPortraitSampleQueryChartDataProvider;

  protected:
    VLSampleChartValue generateChartValueFromSamples(const health::PVSampleArray* samples,
                                                     const healthui::PVDateRange& range) override;
};

// Sections of samples no more than the maximum gap apart (pairs at y 0),
// then the display type's accent points at y 1.
class VLPortraitSamplesExistChartDataProvider : public VLPortraitSampleQueryChartDataProvider {
  public:
    using VLPortraitSampleQueryChartDataProvider::VLPortraitSampleQueryChartDataProvider;
    // Samples sorted by start date.
    static VLChartPointList sectionPointsFromSamples(const health::PVSampleArray& samples);

  protected:
    VLSampleChartValue generateChartValueFromSamples(const health::PVSampleArray* samples,
                                                     const healthui::PVDateRange& range) override;
};

// Ovulation tests of value 2 (type 78) and cycle starts (type 80) at y.
VLChartPointList VLAccentPointsFromSamples(const healthui::PVDisplayType& displayType,
                                           const health::PVSampleArray& samples,
                                           int64_t accentYValue);

// The number of samples per chart interval, sorted by date.
class VLPortraitCountChartDataProvider : public VLPortraitSampleQueryChartDataProvider {
  public:
    using VLPortraitSampleQueryChartDataProvider::VLPortraitSampleQueryChartDataProvider;

  protected:
    VLSampleChartValue generateChartValueFromSamples(const health::PVSampleArray* samples,
                                                     const healthui::PVDateRange& range) override;
};
