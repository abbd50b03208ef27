#pragma once
// A chart of category values: every value of the order list gets a row of its
// own, evenly spaced down the whole image (top row first) and labelled at the
// right edge; its kinds draw the points of a value along its row. Rows of
// values without points are still labelled; points of values outside the
// list are never drawn.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Charts/Chart Series/VLChartSeries.h"
#include "gfx/Font.h"

class VLStackedValueSeries : public VLChartSeries {
  public:
    using PositionsByValue = std::map<double, std::vector<gfx::Point>>;

    VLStackedValueSeries() = default;

    const PositionsByValue& chartPointsByValue() const { return chartPointsByValue_; }
    const gfx::Color& labelColor() const { return labelColor_; }
    void setLabelColor(const gfx::Color& c) { labelColor_ = c; }
    const gfx::Font& labelFont() const { return labelFont_; }
    void setLabelFont(const gfx::Font& f) { labelFont_ = f; }
    const std::map<double, std::string>& valueLabels() const { return valueLabels_; }
    void setValueLabels(std::map<double, std::string> labels) { valueLabels_ = std::move(labels); }
    const std::vector<double>& enumeratedValueOrder() const { return enumeratedValueOrder_; }
    void setEnumeratedValueOrder(std::vector<double> order) {
        enumeratedValueOrder_ = std::move(order);
    }

    // Each row in order: its value's positions (nullptr when it has none), the value, the row's y.
    using RowBlock =
        std::function<void(const std::vector<gfx::Point>* positions, double value, double y)>;
    void enumerateChartPointsWithBlock(const RowBlock& block) const;

    // The kind's grouping of the data set's positions by value (none here).
    virtual PositionsByValue createChartPointsByValueFromDataSet() const { return {}; }

    // VLChartSeries:
    void prepareForRenderingWithSize(gfx::Size size,
                                     std::optional<base::Date> minXValue,
                                     std::optional<base::Date> maxXValue,
                                     std::optional<double> minYValue,
                                     std::optional<double> maxYValue,
                                     gfx::EdgeInsets insets,
                                     std::shared_ptr<VLChartDataSet> dataSet) override;
    // The row labels.
    void renderChartInContext(gfx::Context& context) override;
    std::shared_ptr<VLChartSeries> copy() const override;

  protected:
    std::shared_ptr<VLChartSeries> newInstance() const override;

  private:
    PositionsByValue chartPointsByValue_;
    gfx::Color labelColor_ = gfx::Color::black();
    gfx::Font labelFont_;
    std::map<double, std::string> valueLabels_;
    std::vector<double> enumeratedValueOrder_;
};
