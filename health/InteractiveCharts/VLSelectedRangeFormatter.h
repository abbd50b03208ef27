#pragma once
// Turns the records of a range (the visible points of a graph, or a
// selection's) into labelled statistics, choosing the statistics per display
// type, time scope and context (1 the header, 0 the selection annotation).
// One per chart, shared by its header and its annotation.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "InteractiveCharts/VLSelectedRangeData.h"
#include "gfx/Font.h"
#include "healthui/PVDateGraphView.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVGraphSeriesChartData.h"

class VLProfile;

class VLSelectedRangeFormatter {
  public:
    explicit VLSelectedRangeFormatter(std::shared_ptr<VLProfile> profile);

    const gfx::Font& majorFont() const { return majorFont_; }
    const gfx::Font& minorFont() const { return minorFont_; }

    std::vector<VLSelectedRangeData> selectedRangeDataWithGraphView(
        const healthui::PVDateGraphView& graphView,
        const gfx::Font& majorFont,
        const gfx::Font& minorFont,
        const healthui::PVDisplayTypePtr& displayType,
        int64_t timeScope,
        int64_t context) const;
    std::vector<VLSelectedRangeData> selectedRangeDataWithCoordinateInfo(
        const std::vector<std::shared_ptr<healthui::PVGraphSeriesChartData>>& records,
        const gfx::Font& majorFont,
        const gfx::Font& minorFont,
        const healthui::PVDisplayTypePtr& displayType,
        int64_t timeScope,
        int64_t context) const;

    // The statistics a quantity shows in a context.
    static std::vector<uint64_t> statFormatterItemOptionsForDisplayType(
        const healthui::PVDisplayType& displayType,
        int64_t timeScope,
        int64_t context);
    // The statistics of durations in a context.
    static std::vector<uint64_t> timePeriodItemOptions(int64_t displayTypeIdentifier,
                                                       int64_t timeScope,
                                                       int64_t context);
    // The key of a datum: its data word and statistic word, upper-cased, in
    // the locale's reading order; empty without either.
    static std::string stringForSelectedRangeData(const VLSelectedRangeData& data);

  private:
    std::shared_ptr<VLProfile> profile_;
    gfx::Font majorFont_;
    gfx::Font minorFont_;
};
