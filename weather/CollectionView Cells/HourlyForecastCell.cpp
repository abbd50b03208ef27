/*
 * Shows one hourly entry as three centred labels and an icon, placed from baselines that scale
 * with the text size. The setters change content and, apart from the image, ask for a layout;
 * layoutSubviews then measures the labels and places everything. Fonts, scaled distances and
 * heightForLayout draw on the same three device-dependent text styles, so the reserved height and
 * the positions stay in step. A reused cell has to be cleared before it is filled, since each
 * setter touches only its own part.
 */
#include "HourlyForecastCell.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/Make.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"
#include "weatherui/WeatherUIHelpers.h"

namespace {

using gfx::ContentSizeCategory;
using gfx::TextStyle;

double scaled(TextStyle style, double value, ContentSizeCategory category) {
    return gfx::Font::scaledValue(style, value, category);
}

// These three styles pick the fonts and also scale the matching distances, so changing one moves
// baselines and cell height as well as the glyph size.
TextStyle timeStyle() {
    return weatherui::XEIsShortDevice() ? TextStyle::Footnote : TextStyle::Body;
}
TextStyle precipitationStyle() {
    return weatherui::XEIsShortDevice() ? TextStyle::Caption2 : TextStyle::Footnote;
}
TextStyle temperatureStyle() {
    return weatherui::XEIsShortDevice() ? TextStyle::Callout : TextStyle::Title3;
}

bool hasDigit(const std::string& text) {
    // The cast matters because char may be signed: bytes of non-ASCII UTF-8 text would be
    // negative, which isdigit does not accept.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

gfx::Size fit(const std::shared_ptr<ui::Label>& label) {
    auto s = label->sizeThatFits({1e6, 1e6});
    return {std::ceil(s.width), std::ceil(s.height)};
}

}  // namespace

void HourlyForecastCell::didCreate() {
    ui::View::didCreate();
    timeLabel_ = weatherui::CreateWeatherLabel(0);
    percentChanceLabel_ = weatherui::CreateWeatherLabel(0);
    percentChanceLabel_->setTextColor(weatherui::XEPrecipitationColor());
    percentChanceLabel_->setText(" ");
    conditionImageView_ = base::make<ui::ImageView>();
    detailLabel_ = weatherui::CreateWeatherLabel(0);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             timeLabel_, percentChanceLabel_, conditionImageView_, detailLabel_})
        addSubview(view);
    // The starting fonts match hasBoldDetail_ being false; setDetail relies on that, as it changes
    // the font only when the flag flips.
    auto c = category();
    timeLabel_->setFont(timeFont(c));
    percentChanceLabel_->setFont(precipitationFont(c));
    detailLabel_->setFont(temperatureFont(c));
}

gfx::ContentSizeCategory HourlyForecastCell::category() const {
    return traitCollection().effectiveContentSizeCategory();
}

const XEHourlyForecastCellLayout& HourlyForecastCell::currentLayout() {
    static const XEHourlyForecastCellLayout& layout = weatherui::XEIsShortDevice()
                                                          ? kXEHourlyForecastCellLayoutShort
                                                          : kXEHourlyForecastCellLayoutDefault;
    return layout;
}

double HourlyForecastCell::heightForLayout(const XEHourlyForecastCellLayout& l,
                                           ContentSizeCategory c) {
    // The icon size and the extra 2 stay unscaled. With the default layout and no text scaling the
    // sum is 25 + 16 + 40 + 2 + 21 + 17 = 121; the short layout gives 98.
    return scaled(timeStyle(), l.timeBaseline, c) +
           scaled(precipitationStyle(), l.precipitationBaselineOffset, c) + l.iconSize + 2 +
           scaled(precipitationStyle(), l.iconGapTop + l.iconGapBottom, c) +
           scaled(temperatureStyle(), l.detailBaselineFromBottom, c);
}

gfx::Font HourlyForecastCell::timeFont(ContentSizeCategory c) {
    return gfx::Font::preferred(timeStyle(), c);
}
gfx::Font HourlyForecastCell::boldTimeFont(ContentSizeCategory c) {
    return weatherui::XEIsShortDevice()
               ? gfx::Font::preferred(TextStyle::Footnote, c).withWeight(gfx::FontWeight::Bold)
               : gfx::Font::preferred(TextStyle::Headline, c);
}
gfx::Font HourlyForecastCell::precipitationFont(ContentSizeCategory c) {
    return gfx::Font::preferred(precipitationStyle(), c);
}
gfx::Font HourlyForecastCell::temperatureFont(ContentSizeCategory c) {
    return gfx::Font::preferred(temperatureStyle(), c);
}
gfx::Font HourlyForecastCell::boldTemperatureFont(ContentSizeCategory c) {
    return temperatureFont(c).withWeight(gfx::FontWeight::Bold);
}
gfx::Font HourlyForecastCell::fontForTime(const std::string& time, ContentSizeCategory c) {
    return hasDigit(time) ? timeFont(c) : boldTimeFont(c);
}

void HourlyForecastCell::setTime(const std::string& time, int64_t eventType) {
    time_ = time;
    // The font is chosen from the raw time, before formatting, just as the belt does when it
    // measures widths; otherwise text and column width could disagree.
    auto font = fontForTime(time, category());
    switch (eventType) {
        case 1:
        case 2:
            timeLabel_->setFont(font);
            timeLabel_->setText(weatherui::XETimeInRegionFormat(time));
            break;
        case 0:
            timeLabel_->setFont(font);
            timeLabel_->setText(weatherui::XECondensedTimeInRegionFormat(time));
            break;
        case 3:
            timeLabel_->setFont(font);
            timeLabel_->setText(time);
            break;
        default:
            break;  // an unknown entry keeps what it showed
    }
    setNeedsLayout();
}

void HourlyForecastCell::setDetail(const std::optional<std::string>& detail, bool bold) {
    detail_ = detail;
    // clearCellContent passes false, so a cell that was bold gets its regular font back here
    // before reuse.
    if (bold != hasBoldDetail_) {
        hasBoldDetail_ = bold;
        detailLabel_->setFont(bold ? boldTemperatureFont(category()) : temperatureFont(category()));
    }
    detailLabel_->setText(detail.value_or(std::string()));
    setNeedsLayout();
}

void HourlyForecastCell::setPrecipitation(double fraction) {
    if (fraction < 0) {
        percentChanceLabel_->setText(" ");
    } else {
        // Chances show in steps of ten percent, halves away from zero.
        double tenths = std::round(fraction * 10) / 10;
        // A fraction of 0.25 gives 2.5, rounds to 3 and shows as 30 percent; 0.04 shows as zero
        // percent rather than blank.
        percentChanceLabel_->setText(weatherui::LocalizedPercentageString(tenths));
    }
    setNeedsLayout();
}

void HourlyForecastCell::setImage(std::shared_ptr<gfx::Image> image) {
    conditionImageView_->setImage(std::move(image));
}

void HourlyForecastCell::clearCellContent() {
    setPrecipitation(-1);
    setImage(nullptr);
    setDetail(std::nullopt, false);
    time_.reset();
    timeLabel_->setText(std::string());
}

void HourlyForecastCell::setContentInset(const gfx::EdgeInsets& inset) {
    contentInset_ = inset;
    setNeedsLayout();
}

void HourlyForecastCell::layoutSubviews() {
    ui::View::layoutSubviews();
    const auto& l = currentLayout();
    auto c = category();
    double left = contentInset_.left;
    double inner = bounds().size.width - contentInset_.left - contentInset_.right;
    // Centres between the insets, not in the whole cell: with width 80 and a left inset of 20 the
    // middle is 20 + 60 / 2 = 50. Subtracting the first baseline offset puts the text, not the
    // frame's top, on the given baseline.
    auto centred = [&](const std::shared_ptr<ui::Label>& label, double baseline) {
        auto size = fit(label);
        double x = weatherui::RoundToPixel(left + (inner - size.width) / 2);
        double y = weatherui::RoundToPixel(baseline - label->firstBaselineOffsetFromTop());
        label->setFrame({{x, y}, size});
    };
    double timeBaseline = scaled(timeStyle(), l.timeBaseline, c);
    centred(timeLabel_, timeBaseline);
    centred(percentChanceLabel_,
            timeBaseline + scaled(precipitationStyle(), l.precipitationBaselineOffset, c));
    centred(detailLabel_,
            bounds().size.height - scaled(temperatureStyle(), l.detailBaselineFromBottom, c));
    // Must follow the label placement, because the icon is centred between the finished time and
    // detail frames. With top 30, bottom 100 and side 40 it starts at 30 + 15 = 45.
    double top = timeLabel_->frame().maxY();
    double bottom = detailLabel_->frame().origin.y;
    double side = l.iconSize;
    conditionImageView_->setFrame({{weatherui::RoundToPixel(left + (inner - side) / 2),
                                    weatherui::RoundToPixel(top + (bottom - top - side) / 2)},
                                   {side, side}});
}
