#pragma once
// The background of a dashboard chart: the upper and lower bound as two
// small right-aligned labels at the top and bottom of the plot, a dotted line
// at the average (2-point dashes, 1-point gaps) that stops short of the
// labels, and a centred no-data label. The bound texts come from a data
// source. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Charts/VLChartBackgroundView.h"
#include "gfx/Font.h"
#include "gfx/Image.h"

namespace healthui {
class PVNumberFormatter;
}

namespace ui {
class Label;
}

class VLDottedAverageBackgroundView;

class VLDottedAverageBackgroundViewDataSource {
  public:
    virtual ~VLDottedAverageBackgroundViewDataSource() = default;
    // The text of a bound label (the formatter is always none from the view).
    virtual std::string backgroundViewFormattedStringWithValue(
        VLDottedAverageBackgroundView& view,
        std::optional<double> value,
        const healthui::PVNumberFormatter* numberFormatter) = 0;
};

class VLDottedAverageBackgroundView : public VLChartBackgroundView {
  public:
    VLDottedAverageBackgroundView();
    void didCreate() override;

    std::string className() const override { return "VLDottedAverageBackgroundView"; }

    std::shared_ptr<VLDottedAverageBackgroundViewDataSource> dataSource() const {
        return dataSource_.lock();
    }
    void setDataSource(std::weak_ptr<VLDottedAverageBackgroundViewDataSource> source) {
        dataSource_ = std::move(source);
    }
    const gfx::Font& labelFont() const { return labelFont_; }
    void setLabelFont(const gfx::Font& font);
    const gfx::Color& labelColor() const { return labelColor_; }
    void setLabelColor(const gfx::Color& color);
    const gfx::Color& averageLineColor() const { return averageLineColor_; }
    void setAverageLineColor(const gfx::Color& color);
    double labelPadding() const { return labelPadding_; }
    void setLabelPadding(double padding);
    const std::optional<gfx::Font>& noDataLabelFont() const { return noDataLabelFont_; }
    void setNoDataLabelFont(std::optional<gfx::Font> font);
    const std::optional<gfx::Color>& noDataLabelColor() const { return noDataLabelColor_; }
    void setNoDataLabelColor(std::optional<gfx::Color> color);
    void setAverageLineCompositingFilter(std::optional<gfx::BlendMode> filter);
    void setLabelCompositingFilter(std::optional<gfx::BlendMode> filter);
    void setNoDataLabelCompositingFilter(std::optional<gfx::BlendMode> filter);

    // The dot the line repeats, and the views it owns (for the chart's tests and dumps).
    const std::shared_ptr<gfx::Image>& lineImage() const { return lineImage_; }
    const std::shared_ptr<ui::View>& averageLineView() const { return averageLineView_; }
    const std::shared_ptr<ui::Label>& topLabel() const { return topLabel_; }
    const std::shared_ptr<ui::Label>& bottomLabel() const { return bottomLabel_; }
    const std::shared_ptr<ui::Label>& noDataLabel() const { return noDataLabel_; }

    // VLChartBackgroundView:
    void setMinValue(std::optional<double> minValue,
                     std::optional<double> maxValue,
                     std::optional<double> averageValue,
                     std::optional<double> maxDataValue,
                     int64_t decimalPrecision,
                     std::shared_ptr<healthui::PVDisplayType> displayType,
                     std::shared_ptr<healthui::PVUnitPreferenceController> unitController) override;
    void setHideAverageLine(bool hide) override;
    void setHideMinMaxLabels(bool hide) override;
    void setShowNoDataLabel(bool show) override;

    // ui::View:
    void layoutSubviews() override;

  private:
    void _updateVisibility();
    void _updateLabelText();
    std::shared_ptr<gfx::Image> _averageLineImage() const;
    void _adjustAverageLineViewImage();

    std::weak_ptr<VLDottedAverageBackgroundViewDataSource> dataSource_;
    gfx::Font labelFont_;
    gfx::Color labelColor_;
    gfx::Color averageLineColor_;
    double labelPadding_ = 2;
    std::optional<gfx::Font> noDataLabelFont_;
    std::optional<gfx::Color> noDataLabelColor_;
    std::shared_ptr<gfx::Image> lineImage_;
    std::shared_ptr<ui::View> averageLineView_;
    std::shared_ptr<ui::Label> topLabel_;
    std::shared_ptr<ui::Label> bottomLabel_;
    std::shared_ptr<ui::Label> noDataLabel_;
};
