/*
 * Shows a dotted average line, two bound labels at the right edge and a centred no-data label
 * behind a chart. New values enter through setMinValue, which stores them in the base class,
 * derives visibility and texts from them and asks for layout. Layout then turns the average into a
 * height and cuts the line short where it would run into a label. The child views are created in
 * didCreate, which must run before any setter that touches them.
 */
#include "Charts/VLDottedAverageBackgroundView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "Charts/VLChartPosition.h"
#include "ViewControllers/GeneralUIElements/VLIcons.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "gfx/ImageContext.h"
#include "healthui/PVUIObjectComparison.h"
#include "healthui/PVUIUtilities.h"
#include "ui/text/Label.h"
#include "ui/views/Screen.h"

namespace {

// A NaN counts as missing, just like an empty optional.
bool isValid(const std::optional<double>& v) {
    return v && !std::isnan(*v);
}

double orNaN(const std::optional<double>& v) {
    return v ? *v : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

VLDottedAverageBackgroundView::VLDottedAverageBackgroundView()
    : labelFont_(gfx::Font::systemFont(10)),
      labelColor_(gfx::Color::white()),
      averageLineColor_(gfx::Color::white()) {}

void VLDottedAverageBackgroundView::didCreate() {
    VLChartBackgroundView::didCreate();
    setAllowsGroupOpacity(false);

    averageLineView_ = base::make<ui::View>();
    averageLineView_->setAlpha(0);
    addSubview(averageLineView_);

    // Iterates over the addresses of the members, so that each new label is stored in its field.
    for (auto* label : {&topLabel_, &bottomLabel_}) {
        *label = base::make<ui::Label>();
        (*label)->setAlpha(0);
        (*label)->setTextAlignment(gfx::TextAlignment::Right);
        (*label)->setFont(labelFont_);
        (*label)->setTextColor(labelColor_);
        addSubview(*label);
    }

    noDataLabel_ = base::make<ui::Label>();
    noDataLabel_->setText(
        base::localizedString("CHART_NO_DATA", "Tivoran-Localizable", std::string()));
    addSubview(noDataLabel_);

    // Renders the first line pattern, which needs averageLineView_ to exist already.
    setAverageLineColor(averageLineColor_);
}

void VLDottedAverageBackgroundView::setMinValue(
    std::optional<double> minValue,
    std::optional<double> maxValue,
    std::optional<double> averageValue,
    std::optional<double> maxDataValue,
    int64_t decimalPrecision,
    std::shared_ptr<healthui::PVDisplayType> displayType,
    std::shared_ptr<healthui::PVUnitPreferenceController> unitController) {
    // The base class must take the values first, because the two updates below read them back
    // through its getters.
    VLChartBackgroundView::setMinValue(minValue, maxValue, averageValue, maxDataValue,
                                       decimalPrecision, std::move(displayType),
                                       std::move(unitController));
    _updateVisibility();
    _updateLabelText();
    setNeedsLayout();
}

// One valid bound is enough to show both labels. The line also needs a valid average that lies
// within the bounds present: with 50 to 100 an average of 120 hides it, while with a minimum of 50
// alone it shows.
void VLDottedAverageBackgroundView::_updateVisibility() {
    const bool minValid = isValid(minValue());
    const bool maxValid = isValid(maxValue());
    const bool averageValid = isValid(averageValue());
    const bool anyBound = minValid || maxValid;
    const bool inRange = !(averageValid && ((minValid && *averageValue() < *minValue()) ||
                                            (maxValid && *averageValue() > *maxValue())));
    const double labelAlpha = !hideMinMaxLabels() && anyBound ? 1 : 0;
    topLabel_->setAlpha(labelAlpha);
    bottomLabel_->setAlpha(labelAlpha);
    averageLineView_->setAlpha(!hideAverageLine() && anyBound && averageValid && inRange ? 1 : 0);
}

void VLDottedAverageBackgroundView::_updateLabelText() {
    auto source = dataSource();
    auto text = [&](std::optional<double> value) {
        // Formatting is left to the data source; without one the labels are empty.
        return source ? source->backgroundViewFormattedStringWithValue(*this, value, nullptr)
                      : std::string();
    };
    const std::string lower = text(minValue());
    std::optional<double> upperValue = maxValue();
    // The upper label names the largest data value when that exceeds the drawn bound: a bound of
    // 100 with data up to 104 reads 104. Without an upper bound the data maximum is not used.
    if (upperValue && healthui::PVUIObjectIsLarger(maxDataValue(), upperValue))
        upperValue = maxDataValue();
    const std::string upper = text(upperValue);
    // On an inverted axis the lower value belongs at the top, so the texts change places while the
    // views stay put.
    topLabel_->setText(isInverted() ? lower : upper);
    bottomLabel_->setText(isInverted() ? upper : lower);
}

void VLDottedAverageBackgroundView::setHideAverageLine(bool hide) {
    VLChartBackgroundView::setHideAverageLine(hide);
    averageLineView_->setAlpha(hide ? 0 : 1);
    setNeedsLayout();
}

void VLDottedAverageBackgroundView::setHideMinMaxLabels(bool hide) {
    VLChartBackgroundView::setHideMinMaxLabels(hide);
    topLabel_->setAlpha(hide ? 0 : 1);
    bottomLabel_->setAlpha(hide ? 0 : 1);
}

void VLDottedAverageBackgroundView::setShowNoDataLabel(bool show) {
    VLChartBackgroundView::setShowNoDataLabel(show);
    noDataLabel_->setAlpha(show ? 1 : 0);
}

void VLDottedAverageBackgroundView::setLabelFont(const gfx::Font& font) {
    labelFont_ = font;
    topLabel_->setFont(font);
    bottomLabel_->setFont(font);
    // The label size decides where the average line ends, so a new font needs a new layout, unlike
    // a new colour.
    setNeedsLayout();
}

void VLDottedAverageBackgroundView::setLabelColor(const gfx::Color& color) {
    labelColor_ = color;
    topLabel_->setTextColor(color);
    bottomLabel_->setTextColor(color);
}

void VLDottedAverageBackgroundView::setAverageLineColor(const gfx::Color& color) {
    averageLineColor_ = color;
    _adjustAverageLineViewImage();
}

void VLDottedAverageBackgroundView::setLabelPadding(double padding) {
    labelPadding_ = padding;
    setNeedsLayout();
}

void VLDottedAverageBackgroundView::setNoDataLabelFont(std::optional<gfx::Font> font) {
    noDataLabelFont_ = std::move(font);
    // Passing no font leaves the label with the one it has.
    if (noDataLabelFont_)
        noDataLabel_->setFont(*noDataLabelFont_);
    setNeedsLayout();
}

void VLDottedAverageBackgroundView::setNoDataLabelColor(std::optional<gfx::Color> color) {
    noDataLabelColor_ = color;
    if (noDataLabelColor_)
        noDataLabel_->setTextColor(*noDataLabelColor_);
}

void VLDottedAverageBackgroundView::setAverageLineCompositingFilter(
    std::optional<gfx::BlendMode> filter) {
    averageLineView_->setCompositingFilter(filter);
}

void VLDottedAverageBackgroundView::setLabelCompositingFilter(
    std::optional<gfx::BlendMode> filter) {
    topLabel_->setCompositingFilter(filter);
    bottomLabel_->setCompositingFilter(filter);
}

void VLDottedAverageBackgroundView::setNoDataLabelCompositingFilter(
    std::optional<gfx::BlendMode> filter) {
    noDataLabel_->setCompositingFilter(filter);
}

// One tile of the dotted line: two points filled and the third left empty, so repeating it gives
// dashes of 2 with gaps of 1. Without a screen the scale falls back to 1.
std::shared_ptr<gfx::Image> VLDottedAverageBackgroundView::_averageLineImage() const {
    const auto screen = ui::Screen::main();
    const double scale = screen ? screen->scale() : 1;
    return gfx::ImageContext::render({3, 1}, scale, false, [&](gfx::Context& context) {
        context.setFillColor(averageLineColor_);
        context.fillRect({0, 0, 2, 1});
    });
}

// The colour is baked into the tile, so each colour change has to render it again.
void VLDottedAverageBackgroundView::_adjustAverageLineViewImage() {
    lineImage_ = _averageLineImage();
    averageLineView_->setBackgroundPatternImage(lineImage_);
    setNeedsLayout();
}

void VLDottedAverageBackgroundView::layoutSubviews() {
    VLChartBackgroundView::layoutSubviews();
    const double p = healthui::PVUIOnePixel();
    const double w = bounds().width();
    const double h = bounds().height();

    double relativeY = VLChartRelativePositionForYPlaneValue(isInverted(), orNaN(averageValue()),
                                                             orNaN(minValue()), orNaN(maxValue()));
    // A line that is not shown, or has no computable position, is parked at mid-height so that its
    // frame never gets a NaN. This reads the alpha, so visibility must be settled before layout.
    if (averageLineView_->isHidden() || averageLineView_->alpha() == 0 || std::isnan(relativeY))
        relativeY = 0.5;

    const gfx::Size top = topLabel_->sizeThatFits({1e6, 1e6});
    const gfx::Size bottom = bottomLabel_->sizeThatFits({1e6, 1e6});
    // The extra pixel pushes the label slightly past the right edge: with w = 200, a width of 30
    // and a pixel of 0.5 it starts at 170.5, before the rounding down.
    const gfx::Rect topFrame =
        VLFloorRectToViewScale(*this, {w - top.width + p, labelPadding_, top.width, top.height});
    const gfx::Rect bottomFrame = VLFloorRectToViewScale(
        *this,
        {w - bottom.width + p, h - bottom.height - labelPadding_, bottom.width, bottom.height});
    // Keeps the labels from sliding when their text width changes during an animated layout.
    ui::View::performWithoutAnimation([&] {
        topLabel_->setFrame(topFrame);
        bottomLabel_->setFrame(bottomFrame);
    });

    // The line is placed within the chart's vertical insets, whereas the labels are placed against
    // the full bounds.
    const gfx::Rect plot =
        bounds().insetBy(gfx::EdgeInsets(chartInsets().top, 0, chartInsets().bottom, 0));
    const double lineY = VLChartAbsolutePositionForYPlaneValue(*this, relativeY, plot);

    gfx::Rect line{0, lineY, w, p};
    // The line ends labelPadding before a label it crosses: 200 wide, a label at 170.5 and a
    // padding of 2 leave 200 - 29.5 - 2 = 168.5. The second label is tested against the line as
    // already shortened, and the width never drops below 0.
    for (const gfx::Rect& label : {bottomFrame, topFrame}) {
        if (line.intersects(label))
            line.size.width =
                std::max(line.width() - (line.maxX() - label.minX()) - labelPadding_, 0.0);
    }
    averageLineView_->setFrame(line);

    const gfx::Size fit = noDataLabel_->sizeThatFits({1e6, 1e6});
    // The origin is rounded to whole points, and the chart insets play no part in the centring.
    noDataLabel_->setFrame(
        {std::round((w - fit.width) / 2), std::round((h - fit.height) / 2), fit.width, fit.height});
}
