/*
 * Declares a set of small chart screens that differ in the data they take: appointments, dosages,
 * plain points, beat data, or nothing but a profile. Five of them build on
 * VLInteractiveChartViewController, while the stacked one is a PVDateGraphViewController that also
 * acts as a graph view delegate and answers from its own series_. The appointment and dosage
 * charts can also be made from short texts. The scalar bar chart and the tachogram keep their
 * number ranges in fields, so the ranges are still there once construction is over.
 */
#pragma once
// The experiment charts: each builds its series, data and display types when
// made and shows them in the interactive chart (or, for the stacked series, a
// plain date graph). Nothing in the app opens them; they exist to try chart
// kinds out. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Charts/Experiments/VLChartExperimentsData.h"
#include "InteractiveCharts/VLInteractiveChartViewController.h"
#include "InteractiveCharts/VLInteractiveChartViewObserver.h"
#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "health/PVUnit.h"
#include "healthui/PVDateGraphViewController.h"
#include "healthui/PVGraphViewDelegate.h"
#include "healthui/PVHorizontalSingleLineSeries.h"
#include "healthui/PVLineSeries.h"
#include "healthui/PVNumericAxis.h"
#include "healthui/PVValueRange.h"

class VLProfile;

// The y axis the experiments share the look of: grey labels on a white box,
// grid lines, never fitted to the data. A new axis each call.
std::shared_ptr<healthui::PVNumericAxis> VLChartExperimentsYAxis();

// A line series with two reference lines, `referenceLineOffset` points from
// the plot's top and leading edges, drawn over the line.
class VLTestingLineSeries : public healthui::PVLineSeries {
  public:
    double referenceLineOffset() const { return referenceLineOffset_; }
    // Only stores the number and asks for no redraw, so set it before the series is drawn.
    void setReferenceLineOffset(double offset) { referenceLineOffset_ = offset; }

    void drawPoints(cairo_t* cr,
                    const std::vector<healthui::PVChartPointPtr>& points,
                    const healthui::PVGraphSeriesTransform& transform,
                    const DrawState& state) const override;

  private:
    // A distance within the plot, not a data value, so it does not depend on the units of either
    // axis.
    double referenceLineOffset_ = 10.0;
};

class VLChartExperimentsDoctorAppointments : public VLInteractiveChartViewController {
  public:
    VLChartExperimentsDoctorAppointments(
        const std::vector<VLChartExperimentsDoctorAppointment>& appointments,
        std::shared_ptr<VLProfile> profile,
        gfx::Color color);
    // "date|doctor" texts.
    static std::shared_ptr<VLChartExperimentsDoctorAppointments> makeWithTexts(
        const std::vector<std::string>& texts,
        std::shared_ptr<VLProfile> profile,
        gfx::Color color);
    // Written out by hand, here and in the classes below, so renaming a class does not change the
    // text it reports.
    std::string className() const override { return "VLChartExperimentsDoctorAppointments"; }

    // Returns a reference to the member, good only while the controller lives. Copy the shared_ptr
    // to keep the series longer.
    const std::shared_ptr<healthui::PVHorizontalSingleLineSeries>& appointmentSeries() const {
        return appointmentSeries_;
    }
    void setColor(gfx::Color color);

  private:
    // Takes a finished series, which lets one object be both handed to the base class and kept in
    // appointmentSeries_. The base is constructed before the members, so it could not be given the
    // series from the field.
    VLChartExperimentsDoctorAppointments(
        std::shared_ptr<healthui::PVHorizontalSingleLineSeries> series,
        const std::vector<VLChartExperimentsDoctorAppointment>& appointments,
        std::shared_ptr<VLProfile> profile,
        gfx::Color color);

    std::shared_ptr<healthui::PVHorizontalSingleLineSeries> appointmentSeries_;
};

class VLChartExperimentsMedicationDosage : public VLInteractiveChartViewController {
  public:
    VLChartExperimentsMedicationDosage(const std::string& medicationName,
                                       const std::vector<VLChartExperimentsDosage>& dosages,
                                       std::shared_ptr<VLProfile> profile,
                                       gfx::Color color);
    // "start|end|dose" texts.
    static std::shared_ptr<VLChartExperimentsMedicationDosage> makeWithTexts(
        const std::string& medicationName,
        const std::vector<std::string>& texts,
        std::shared_ptr<VLProfile> profile,
        gfx::Color color);
    std::string className() const override { return "VLChartExperimentsMedicationDosage"; }

    const gfx::Color& color() const { return color_; }

  private:
    // Given at construction and only readable afterwards; there is no setColor here as there is on
    // the appointment chart.
    gfx::Color color_;
};

class VLChartExperimentsScalarBarChart : public VLInteractiveChartViewController {
  public:
    // The two ranges next to each other have the same type, so swapping them still compiles: the
    // axis range comes first, then the visible one. Pass std::nullopt for minimumYAxisRange to
    // give none.
    VLChartExperimentsScalarBarChart(const std::string& title,
                                     const health::PVUnit& unitForYAxis,
                                     const std::vector<gfx::Point>& data,
                                     healthui::PVNumberRange axisRange,
                                     healthui::PVNumberRange visibleRange,
                                     std::optional<healthui::PVNumberRange> minimumYAxisRange,
                                     gfx::Color color,
                                     std::shared_ptr<VLProfile> profile);
    std::string className() const override { return "VLChartExperimentsScalarBarChart"; }

    const healthui::PVNumberRange& requestedAxisRange() const { return axisRange_; }
    const healthui::PVNumberRange& requestedVisibleRange() const { return visibleRange_; }

    void viewDidLoad() override;

  private:
    // Kept because viewDidLoad takes no arguments: whatever it needs from the constructor has to
    // wait in a field.
    healthui::PVNumberRange axisRange_;
    healthui::PVNumberRange visibleRange_;
};

// Takes two separate sets of points, and extentOfData accepts a list of sets so that one size can
// cover them all. Its two numbers may come from different points: {(1, 60), (4, 50)} and {(3, 70)}
// give 4 by 70.
class VLChartExperimentsTachogram : public VLInteractiveChartViewController {
  public:
    VLChartExperimentsTachogram(const std::vector<gfx::Point>& irregularBeatData,
                                const std::vector<gfx::Point>& normalData,
                                healthui::PVNumberRange visibleRange,
                                std::shared_ptr<VLProfile> profile);
    std::string className() const override { return "VLChartExperimentsTachogram"; }

    // The largest x and the largest y over all points.
    static gfx::Size extentOfData(const std::vector<std::vector<gfx::Point>>& data);

    const healthui::PVNumberRange& computedAxisRange() const { return axisRange_; }
    const healthui::PVNumberRange& requestedVisibleRange() const { return visibleRange_; }

    void viewDidLoad() override;

  private:
    healthui::PVNumberRange axisRange_;
    healthui::PVNumberRange visibleRange_;
};

class VLChartExperimentsGoalLineController : public VLInteractiveChartViewController,
                                             public VLInteractiveChartViewObserver {
  public:
    explicit VLChartExperimentsGoalLineController(std::shared_ptr<VLProfile> profile);
    std::string className() const override { return "VLChartExperimentsGoalLineController"; }

    // A virtual call made while a base class is still being constructed does not reach this
    // override, so it cannot run before the bases are complete.
    void didCreate() override;

    // VLInteractiveChartViewObserver:
    void configureDisplayTypes(const std::vector<healthui::PVDisplayTypePtr>& displayTypes,
                               int64_t timeScope,
                               int64_t stackOffset) override;
};

class VLStackedSeriesExperiment : public healthui::PVDateGraphViewController,
                                  public healthui::PVGraphViewDelegate {
  public:
    explicit VLStackedSeriesExperiment(std::shared_ptr<VLProfile> profile);
    std::string className() const override { return "VLStackedSeriesExperiment"; }

    void didCreate();
    const std::shared_ptr<VLProfile>& profile() const { return profile_; }
    const std::vector<std::vector<healthui::PVGraphSeriesPtr>>& series() const { return series_; }
    gfx::Color seriesSelectionLineColorForGraphView(healthui::PVDateGraphView&) const;

    void viewDidLoad() override;

    // healthui::PVGraphViewDelegate:
    int64_t stackCountForGraphView(healthui::PVDateGraphView&) override {
        // Read anew on each call, so a change to series_ shows in the next answer. The cast is
        // there because size() is unsigned and the delegate speaks in int64_t.
        return static_cast<int64_t>(series_.size());
    }
    std::vector<healthui::PVGraphSeriesPtr> graphViewGraphSeriesForZoom(
        healthui::PVDateGraphView&,
        int64_t zoom,
        int64_t stackOffset) override;

  private:
    void _alignYAxes();

    std::shared_ptr<VLProfile> profile_;
    // The outer vector has one entry per stack, since its size is reported as the stack count;
    // each inner vector holds a group of series. Adding a series to an inner vector therefore
    // leaves the count as it was.
    std::vector<std::vector<healthui::PVGraphSeriesPtr>> series_;
};
