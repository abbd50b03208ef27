#pragma once
// Small builders for the chart tests: data sets from plain lists of values,
// numeric points one day apart, rendering a prepared series, and pixel probes.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Charts/Chart Series/VLChartSeries.h"
#include "Charts/VLChartDataSet.h"
#include "Charts/VLChartPointNumeric.h"
#include "Charts/VLDottedAverageBackgroundView.h"
#include "Charts/VLHourAxisDescriptor.h"
#include "Charts/VLMonthAxisDescriptor.h"
#include "Charts/VLYearAxisDescriptor.h"
#include "base/Make.h"
#include "base/StringFormat.h"
#include "gfx/Bitmap.h"
#include "gfx/ImageContext.h"
#include "ui/views/TraitCollection.h"
#include "ui/views/View.h"

namespace chart_test {

constexpr double kDay = 86400;

// Hands a data set a fixed list of points.
class PointListSource : public VLChartDataSetDataSource {
  public:
    explicit PointListSource(std::vector<std::shared_ptr<VLChartPoint>> points)
        : points_(std::move(points)) {}
    uint64_t numberOfDataPointsForDataSet(const VLChartDataSet&) override { return points_.size(); }
    std::shared_ptr<VLChartPoint> dataSetChartPointForIndex(const VLChartDataSet&,
                                                            uint64_t index) override {
        return points_.at(index);
    }

  private:
    std::vector<std::shared_ptr<VLChartPoint>> points_;
};

inline std::shared_ptr<VLChartDataSet> dataSetOf(
    std::vector<std::shared_ptr<VLChartPoint>> points) {
    auto source = std::make_shared<PointListSource>(std::move(points));
    auto set = base::make<VLChartDataSet>();
    set->setDataSource(source);
    set->reloadData();
    return set;
}

// Point i at day i with the value (or none).
inline std::vector<std::shared_ptr<VLChartPoint>> numericPoints(
    const std::vector<std::optional<double>>& values) {
    std::vector<std::shared_ptr<VLChartPoint>> points;
    for (size_t i = 0; i < values.size(); ++i)
        points.push_back(
            VLChartPointNumeric::chartPointWithXValue(base::Date(i * kDay), values[i]));
    return points;
}

inline std::shared_ptr<VLChartDataSet> numericSet(
    const std::vector<std::optional<double>>& values) {
    return dataSetOf(numericPoints(values));
}

// Prepares the series over days 0…lastDay and the y range, without insets unless given.
inline void prepare(VLChartSeries& series,
                    gfx::Size size,
                    double lastDay,
                    double minY,
                    double maxY,
                    std::shared_ptr<VLChartDataSet> set,
                    gfx::EdgeInsets insets = {}) {
    series.prepareForRenderingWithSize(size, base::Date(0), base::Date(lastDay * kDay), minY, maxY,
                                       insets, std::move(set));
}

// Writes a background's bound values plainly; "none" for a missing one.
class PlainBoundTexts : public VLDottedAverageBackgroundViewDataSource {
  public:
    std::string backgroundViewFormattedStringWithValue(
        VLDottedAverageBackgroundView&,
        std::optional<double> value,
        const healthui::PVNumberFormatter*) override {
        return value ? base::format("%g", *value) : "none";
    }
};

// The x axis of a time scope (0 year, 1 month, 2 week, 3 day), in the white
// label style of the dashboard's charts.
inline std::shared_ptr<VLCachedAxisDescriptor> pictureAxis(int64_t timeScope) {
    std::shared_ptr<VLCachedAxisDescriptor> axis;
    if (timeScope == 3) {
        axis = base::make<VLHourAxisDescriptor>();
    } else if (timeScope == 0) {
        axis = base::make<VLYearAxisDescriptor>();
    } else {
        auto month = base::make<VLMonthAxisDescriptor>();
        month->setDayOffset(timeScope == 2 ? 1 : 7);
        axis = month;
    }
    axis->setHighlightedLabelColor(gfx::Color::white());
    axis->setUnhighlightedLabelColor(gfx::Color::white().withAlpha(0.6));
    axis->setHighlightedLabelFont(gfx::Font::boldSystemFont(10));
    return axis;
}

// A card a picture's chart goes on, in the light or the dark style.
inline std::shared_ptr<ui::View> pictureCard(gfx::Size size, gfx::Color backdrop, bool dark) {
    auto card = base::make<ui::View>(gfx::Rect{{0, 0}, size});
    card->setBackgroundColor(backdrop);
    card->setOverrideTraitCollection(ui::TraitCollection::withUserInterfaceStyle(
        dark ? ui::UserInterfaceStyle::Dark : ui::UserInterfaceStyle::Light));
    return card;
}

// Writes the card at scale 3 to <folder>/<stem>-<locale>-<light|dark>.png.
inline void writePicture(const ui::View& card,
                         const std::filesystem::path& folder,
                         const std::string& stem,
                         const std::string& locale,
                         bool dark) {
    auto image = card.snapshotImage(3);
    ASSERT_EQ(image->pixelWidth(), static_cast<int>(card.bounds().width() * 3));
    const auto file = folder / (stem + "-" + locale + (dark ? "-dark" : "-light") + ".png");
    EXPECT_FALSE(image->writePNG(file.string()));
}

enum Pass : unsigned { Fill = 1, SecondaryFill = 2, Chart = 4, All = 7 };

inline std::shared_ptr<gfx::Image> render(VLChartSeries& series,
                                          double scale = 1,
                                          unsigned passes = All) {
    return gfx::ImageContext::render(series.imageSize(), scale, false, [&](gfx::Context& ctx) {
        if (passes & Fill)
            series.renderFillInContext(ctx);
        if (passes & SecondaryFill)
            series.renderSecondaryFillInContext(ctx);
        if (passes & Chart)
            series.renderChartInContext(ctx);
    });
}

// The pixel under a point given in points.
inline gfx::RGBA8 probe(const gfx::Image& image, double x, double y) {
    return image.bitmap().rgba8(static_cast<int>(std::floor(x * image.scale())),
                                static_cast<int>(std::floor(y * image.scale())));
}

inline bool near(const gfx::RGBA8& p, const gfx::RGBA8& q, int tolerance = 3) {
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance &&
           std::abs(p.b - q.b) <= tolerance && std::abs(p.a - q.a) <= tolerance;
}

}  // namespace chart_test

namespace gfx {
// For failure messages of pixel probes.
inline std::ostream& operator<<(std::ostream& out, const RGBA8& p) {
    return out << "rgba(" << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a)
               << ")";
}
}  // namespace gfx
