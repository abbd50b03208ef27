#pragma once
// The data of the chart experiments: date texts ("days:hour:minute:
// second" back from today), appointments and dosages read from "|"-separated
// texts, heartbeat recordings read from number pairs, the chart points and
// the block sources the experiment charts read. Main thread only.

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Date.h"
#include "health/PVUnit.h"
#include "healthui/PVChartPoint.h"
#include "healthui/PVGraphSeriesDataBlock.h"
#include "healthui/PVGraphSeriesDataBlockPath.h"
#include "healthui/PVGraphSeriesDataSource.h"
#include "healthui/PVGraphViewDelegate.h"
#include "healthui/PVHeartbeatSequenceChartData.h"

class VLInteractiveChartSinglePointData;

// The day `days` before today at the given hour, minute and second, in the
// current calendar. Parts that are not numbers count as 0.
base::Date VLChartExperimentsDateFromText(std::string_view text);

// A decimal number, or none when the text is not one.
std::optional<double> VLChartExperimentsNumberFromText(std::string_view text);

struct VLChartExperimentsDoctorAppointment {
    std::optional<base::Date> date;
    std::optional<std::string> doctorName;
};

struct VLChartExperimentsDosage {
    std::optional<base::Date> startDate;
    std::optional<base::Date> endDate;
    std::optional<double> doseInMilligrams;
};

// "date|doctor" and "start|end|dose": one record per text, missing parts left
// empty, further parts ignored.
VLChartExperimentsDoctorAppointment VLChartExperimentsAppointmentFromText(std::string_view text);
VLChartExperimentsDosage VLChartExperimentsDosageFromText(std::string_view text);

// Whitespace-separated pairs of seconds and beats per minute; "!" before
// either number of a pair starts a new section. An odd count gives no points.
healthui::PVHeartbeatSequenceChartData VLChartExperimentsHeartSequenceDataFromString(
    std::string_view text);

// The built-in heartbeat recordings: the first table has 8, the second 10.
const std::vector<std::string_view>& VLChartExperimentsFirstSampleRecordings();
const std::vector<std::string_view>& VLChartExperimentsSecondSampleRecordings();

// A point at a date with an optional value, and the selection record.
class VLChartExperimentsChartPoint : public healthui::PVChartPoint {
  public:
    VLChartExperimentsChartPoint(base::Date xValue,
                                 std::optional<double> yValue,
                                 std::shared_ptr<healthui::PVGraphSeriesChartData> experimentInfo)
        : x_(xValue), y_(yValue), info_(std::move(experimentInfo)) {}

    base::Date xValue() const { return x_; }
    std::optional<double> yValue() const { return y_; }

    double xValueAsGenericType() const override { return x_.timeIntervalSinceReferenceDate(); }
    std::optional<double> yValueForKey(const std::string&) const override { return y_; }
    std::optional<double> minYValue() const override { return y_; }
    std::optional<double> maxYValue() const override { return y_; }
    std::vector<double> allYValues() const override {
        return y_ ? std::vector<double>{*y_} : std::vector<double>{};
    }
    std::shared_ptr<healthui::PVGraphSeriesChartData> userInfo() const override { return info_; }

  private:
    base::Date x_;
    std::optional<double> y_;
    std::shared_ptr<healthui::PVGraphSeriesChartData> info_;
};

// A point of plain numbers, its selection record the y value in a unit.
class PVScalarChartPoint : public healthui::PVChartPoint {
  public:
    PVScalarChartPoint(gfx::Point point, const health::PVUnit& unitForY);

    double xValue() const { return x_; }
    double yValue() const { return y_; }
    const std::shared_ptr<VLInteractiveChartSinglePointData>& scalarPointInfo() const {
        return info_;
    }

    double xValueAsGenericType() const override { return x_; }
    std::optional<double> yValueForKey(const std::string&) const override { return y_; }
    std::optional<double> minYValue() const override { return y_; }
    std::optional<double> maxYValue() const override { return y_; }
    std::vector<double> allYValues() const override { return {y_}; }
    std::shared_ptr<healthui::PVGraphSeriesChartData> userInfo() const override;

  private:
    double x_;
    double y_;
    std::shared_ptr<VLInteractiveChartSinglePointData> info_;
};

// A source that holds all its points and hands out, per block, those whose x
// lies in the block's span (both ends included). Nothing is read ahead.
class VLChartExperimentsPointSource : public healthui::PVGraphSeriesDataSource {
  public:
    const std::vector<healthui::PVChartPointPtr>& chartPoints() const { return points_; }

    void blocksRequestedFromPath(const healthui::PVGraphSeriesDataBlockPath&,
                                 const healthui::PVGraphSeriesDataBlockPath&) override {}
    std::optional<healthui::PVGraphSeriesDataBlock> cachedBlockForPath(
        const healthui::PVGraphSeriesDataBlockPath& path,
        const std::any& context) override;

  protected:
    std::vector<healthui::PVChartPointPtr> points_;
};

// Appointments as points on one row: the first stands alone, later ones join
// the one before; each marked, its record the doctor's name.
class VLChartExperimentHorizontalSingleLineSource : public VLChartExperimentsPointSource {
  public:
    explicit VLChartExperimentHorizontalSingleLineSource(
        std::vector<healthui::PVChartPointPtr> points);
    explicit VLChartExperimentHorizontalSingleLineSource(
        const std::vector<VLChartExperimentsDoctorAppointment>& appointments);
};

class VLChartExperimentsSimpleDataSource : public VLChartExperimentsPointSource {
  public:
    // Two points a dosage, at its start and end, sharing one record.
    VLChartExperimentsSimpleDataSource(const std::vector<VLChartExperimentsDosage>& dosages,
                                       const health::PVUnit& unit);
    // 28 days of hourly points of a sine of amplitude 10 and period 48 hours,
    // starting 28 days before the start of today plus the hour offset.
    explicit VLChartExperimentsSimpleDataSource(double sineHourOffset);

    void setChartPoints(std::vector<healthui::PVChartPointPtr> points) {
        points_ = std::move(points);
    }
};

// "date|value" pieces separated by ","; pieces without exactly two parts are
// skipped. Values are recorded in seconds.
class VLChartExperimentsLineSource : public VLChartExperimentsPointSource {
  public:
    explicit VLChartExperimentsLineSource(std::string_view data);
};

// Points of plain numbers in a single block: the block at any path whose
// index is 0, an empty block elsewhere.
class PVScalarDataSource : public healthui::PVGraphSeriesDataSource {
  public:
    PVScalarDataSource(const std::vector<gfx::Point>& valuePoints, const health::PVUnit& unitForY);
    PVScalarDataSource(const gfx::Point* points, size_t count, const health::PVUnit& unitForY);

    const healthui::PVGraphSeriesDataBlock& dataBlock() const { return block_; }

    healthui::PVGraphSeriesDataBlockPath blockPathForX(double, int64_t) const override {
        return {0, 2};
    }
    void blocksRequestedFromPath(const healthui::PVGraphSeriesDataBlockPath&,
                                 const healthui::PVGraphSeriesDataBlockPath&) override {}
    std::optional<healthui::PVGraphSeriesDataBlock> cachedBlockForPath(
        const healthui::PVGraphSeriesDataBlockPath& path,
        const std::any& context) override;

  private:
    healthui::PVGraphSeriesDataBlock block_;
};

// A graph delegate of one series in one stack.
class PVScalarGraphSeriesDelegate : public healthui::PVGraphViewDelegate {
  public:
    explicit PVScalarGraphSeriesDelegate(healthui::PVGraphSeriesPtr graphSeries)
        : series_(std::move(graphSeries)) {}

    const healthui::PVGraphSeriesPtr& graphSeries() const { return series_; }
    gfx::Color seriesSelectionLineColorForGraphView(healthui::PVDateGraphView&) const;

    int64_t stackCountForGraphView(healthui::PVDateGraphView&) override { return 1; }
    std::vector<healthui::PVGraphSeriesPtr> graphViewGraphSeriesForZoom(healthui::PVDateGraphView&,
                                                                        int64_t,
                                                                        int64_t) override {
        return {series_};
    }

  private:
    healthui::PVGraphSeriesPtr series_;
};
