/*
 * Builds one forecast row out of labels and, except on the today row, an icon. didCreate() makes
 * the subviews, so it has to run before any setter or measuring method touches them. setForecast()
 * keeps a copy of the data, which applyTexts() turns into strings; a trait change runs fonts and
 * texts again from that copy. sizeToFitWidth() decides between one line and two, and
 * layoutSubviews() only obeys that decision when it places the views.
 */
#include "XEDayForecastView.h"

#include <algorithm>
#include <cmath>

#include "base/Locale.h"
#include "base/Make.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"
#include "weatherui/KFTemperatureFormatter.h"
#include "weatherui/WeatherImageLoader.h"
#include "weatherui/WeatherUIHelpers.h"

namespace {
constexpr double kStandardSpacing = 8;
}

XEDayForecastView::XEDayForecastView(bool today) : isToday_(today) {}

void XEDayForecastView::didCreate() {
    ui::View::didCreate();
    dayNameLabel_ = weatherui::CreateWeatherLabel(0);
    // layoutSubviews() may give the name less width than it wants; shrinking the font then keeps
    // the whole word readable.
    dayNameLabel_->setAdjustsFontSizeToFitWidth(true);
    highTempLabel_ = weatherui::CreateWeatherLabel(0);
    lowTempLabel_ = weatherui::CreateWeatherLabel(1);
    addSubview(dayNameLabel_);
    // Exactly one of the two middle views exists, fixed by isToday_ for the life of the row. Code
    // elsewhere tests the pointer for null to tell which.
    if (isToday_) {
        dayDescriptionLabel_ = weatherui::CreateWeatherLabel(0);
        addSubview(dayDescriptionLabel_);
    } else {
        conditionImageView_ = base::make<ui::ImageView>();
        addSubview(conditionImageView_);
    }
    addSubview(highTempLabel_);
    addSubview(lowTempLabel_);
    applyFonts();
}

void XEDayForecastView::applyFonts() {
    auto category = traitCollection().effectiveContentSizeCategory();
    bool shortDevice = weatherui::XEIsShortDevice();
    auto base =
        gfx::Font::preferred(shortDevice ? gfx::TextStyle::Body : gfx::TextStyle::Title3, category);
    // "tnum" selects tabular digits, all equally wide, so numbers with the same count of digits
    // line up from row to row.
    auto digits = base.withFeature({"tnum", 1});
    dayNameLabel_->setFont(base);
    highTempLabel_->setFont(digits);
    lowTempLabel_->setFont(digits);
    if (dayDescriptionLabel_) {
        auto style = shortDevice ? gfx::TextStyle::Caption1 : gfx::TextStyle::Subheadline;
        dayDescriptionLabel_->setFont(
            gfx::Font::preferred(style, category).withWeight(gfx::FontWeight::Bold));
    }
}

void XEDayForecastView::applyTexts() {
    // A trait change can arrive before the first setForecast(); there is nothing to format then.
    if (!forecast_)
        return;
    weatherui::KFTemperatureFormatter formatter;
    formatter.setOutputUnit(unit_);
    highTempLabel_->setText(formatter.stringForTemperature(forecast_->high));
    lowTempLabel_->setText(formatter.stringForTemperature(forecast_->low));
    // Strictly greater: ExtraExtraExtraLarge itself still shows the full weekday name, and only
    // the sizes above it switch to the short one.
    bool large = traitCollection().effectiveContentSizeCategory() >
                 gfx::ContentSizeCategory::ExtraExtraExtraLarge;
    dayNameLabel_->setText(large ? weatherui::shortWeekdayNameForDayOfWeek(forecast_->dayOfWeek)
                                 : weatherui::weekdayNameForDayOfWeek(forecast_->dayOfWeek));
    if (isToday_) {
        dayDescriptionLabel_->setText(base::uppercaseString(
            weatherui::WeatherFrameworkString("TODAY"), base::Locale::current()));
    } else {
        conditionImageView_->setImage(weatherui::WeatherImageLoader::conditionImageNamed(
            weatherui::smallWeatherIcons(forecast_->icon)));
    }
}

void XEDayForecastView::setForecast(const weather::CityDayForecast& forecast,
                                    int64_t temperatureUnit) {
    forecast_ = forecast;
    unit_ = temperatureUnit;
    applyTexts();
    setNeedsLayout();
}

double XEDayForecastView::minimumHighLowSpacing() const {
    return weatherui::XEIsShortDevice() ? 20 : 25;
}

// Measured against practically unlimited bounds, so the result is the text's natural width and not
// the width of the current frame.
double XEDayForecastView::lowTempWidth() const {
    return lowTempLabel_->sizeThatFits({1e6, 1e6}).width;
}

void XEDayForecastView::setHighTempPadding(double padding) {
    highTempPadding_ = padding;
    setNeedsLayout();
}

// The tallest natural height among the subviews this row has, rounded up to a whole point. The
// description label is null on the other rows and is skipped. It depends on the current fonts, so
// it changes with the text size.
double XEDayForecastView::lineHeight() const {
    double h = 0;
    for (const auto& label : {dayNameLabel_, highTempLabel_, lowTempLabel_, dayDescriptionLabel_})
        if (label)
            h = std::max(h, label->sizeThatFits({1e6, 1e6}).height);
    if (conditionImageView_)
        h = std::max(h, weatherui::WeatherImageLoader::kIconSize);
    return std::ceil(h);
}

double XEDayForecastView::oneLineWidth() const {
    auto width = [](const std::shared_ptr<ui::Label>& label) {
        return label ? label->sizeThatFits({1e6, 1e6}).width : 0.0;
    };
    // The low's own width is not added: highTempPadding_ stands for its column. With a name of 90,
    // a description of 50, a high of 30, a gap of 25 and a padding of 28 the sum is 90 + 8 + 50 +
    // 8 + 30 + 25 + 28 = 239.
    double middle = dayDescriptionLabel_ ? width(dayDescriptionLabel_)
                                         : weatherui::WeatherImageLoader::kIconSize;
    return width(dayNameLabel_) + kStandardSpacing + middle + kStandardSpacing +
           width(highTempLabel_) + minimumHighLowSpacing() + highTempPadding_;
}

// The only place where isStacked_ changes, so call it after the forecast and the padding are set,
// and again when text, fonts or padding change. The comparison is strict: a today row needing 239
// stays on one line at 239 and stacks at 238, with twice the line height.
void XEDayForecastView::sizeToFitWidth(double width) {
    isStacked_ = isToday_ && width < oneLineWidth();
    double height = isStacked_ ? 2 * lineHeight() : lineHeight();
    auto f = frame();
    setFrame({f.origin, {width, height}});
    setNeedsLayout();
}

// Reads the label's frame, so it is meaningful only after a layout pass; the same holds for
// lastBaselineOffsetFromTop().
double XEDayForecastView::firstBaselineOffsetFromTop() const {
    return dayNameLabel_->frame().origin.y + dayNameLabel_->firstBaselineOffsetFromTop();
}

double XEDayForecastView::lastBaselineOffsetFromTop() const {
    // The high label sits on the second line when stacked and on the only line otherwise, so it
    // marks the last line in both cases.
    return highTempLabel_->frame().origin.y + highTempLabel_->firstBaselineOffsetFromTop();
}

void XEDayForecastView::layoutSubviews() {
    ui::View::layoutSubviews();
    double w = bounds().size.width;
    double line = lineHeight();
    bool rtl =
        effectiveUserInterfaceLayoutDirection() == ui::UserInterfaceLayoutDirection::RightToLeft;
    // Callers give x as the distance from the leading edge; right-to-left mirrors it. In a row 300
    // wide, a view of width 80 at x 0 lands at 300 - 0 - 80 = 220.
    auto place = [&](const std::shared_ptr<ui::View>& view, double x, double y, gfx::Size size) {
        view->setFrame({{rtl ? w - x - size.width : x, y}, size});
    };
    auto fit = [](const std::shared_ptr<ui::Label>& label) {
        auto s = label->sizeThatFits({1e6, 1e6});
        return gfx::Size{std::ceil(s.width), std::ceil(s.height)};
    };
    // Every text of a line shares the name's baseline.
    auto baselineTop = [&](const std::shared_ptr<ui::Label>& label, double lineTop) {
        double ascent = 0;
        for (const auto& l : {dayNameLabel_, highTempLabel_, lowTempLabel_})
            ascent = std::max(ascent, l->font().ascender());
        // Centres ascent plus descender in the line, then moves each label up by its own ascender.
        // With a line of 30, a tallest ascent of 19 and a descender of 5, the baseline is (30 - 19
        // - 5) / 2 + 19 = 22; a label with ascender 19 starts at 3.
        return lineTop + (line - ascent - label->font().descender()) / 2 + ascent -
               label->font().ascender();
    };
    auto lowSize = fit(lowTempLabel_);
    auto highSize = fit(highTempLabel_);
    double highTrailing = minimumHighLowSpacing() + highTempPadding_;
    double lineTop = isStacked_ ? line : 0;
    auto nameSize = fit(dayNameLabel_);
    double nameLimit = isStacked_ ? w : w - highTrailing - highSize.width - kStandardSpacing;
    if (dayDescriptionLabel_ && !isStacked_)
        nameLimit -= fit(dayDescriptionLabel_).width + kStandardSpacing;
    // In a very narrow row the limit can fall below zero, and a frame must not get a negative
    // width.
    nameSize.width = std::max(0.0, std::min(nameSize.width, nameLimit));
    place(dayNameLabel_, 0, baselineTop(dayNameLabel_, 0), nameSize);
    if (isStacked_) {
        place(highTempLabel_, 0, baselineTop(highTempLabel_, lineTop), highSize);
        place(lowTempLabel_, highSize.width + minimumHighLowSpacing(),
              baselineTop(lowTempLabel_, lineTop), lowSize);
    } else {
        place(lowTempLabel_, w - lowSize.width, baselineTop(lowTempLabel_, 0), lowSize);
        // The high ends at w - highTrailing whatever this row's low measures, which keeps the
        // column straight. With w 300, gap 25 and padding 28 it ends at 247.
        place(highTempLabel_, w - highTrailing - highSize.width, baselineTop(highTempLabel_, 0),
              highSize);
    }
    if (dayDescriptionLabel_) {
        auto size = fit(dayDescriptionLabel_);
        // The description has a smaller bold font, so its top is derived from the name's baseline:
        // add the name's ascender, subtract its own.
        double top = baselineTop(dayNameLabel_, 0) + dayNameLabel_->font().ascender() -
                     dayDescriptionLabel_->font().ascender();
        place(dayDescriptionLabel_, nameSize.width + kStandardSpacing, top, size);
    }
    if (conditionImageView_) {
        double side = weatherui::WeatherImageLoader::kIconSize;
        // Centred on the whole row and not between the texts, so icons line up in rows of equal
        // width. A centred frame needs no mirroring, hence no place().
        conditionImageView_->setFrame(
            {{std::round((w - side) / 2), std::round((line - side) / 2)}, {side, side}});
    }
}

void XEDayForecastView::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    ui::View::traitCollectionDidChange(previous);
    applyFonts();
    applyTexts();
    setNeedsLayout();
}
