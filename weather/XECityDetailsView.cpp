/*
 * Shows numbered title and value pairs as a grid, creating each label when its row is first asked
 * for. The text setters only store text and request layout; prepareLayoutForSubviews measures the
 * texts, chooses between two pairs a line and one, and rebuilds the dividers, and layoutSubviews
 * places everything by that choice. The measuring step therefore has to run after texts or width
 * change for the stacking to follow them. Vertical positions are multiples of lineHeight_, which
 * depends on the language and the text size.
 */
#include "XECityDetailsView.h"

#include <algorithm>
#include <cmath>

#include "XEDevadivEVLabelCache.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "base/Utf16.h"
#include "gfx/AttributedText.h"
#include "ui/text/Label.h"
#include "weatherui/WeatherUIHelpers.h"

void XECityDetailsView::didCreate() {
    ui::View::didCreate();
    // This call also fills the title and value insets, which measuring and layout read later.
    lineHeight_ = defaultLineHeight();
}

const std::set<std::string>& XECityDetailsView::excessiveHeightLanguages() {
    // Bare language codes, so the locale's region plays no part in the match.
    static const std::set<std::string> languages = {"th", "hi"};
    return languages;
}

gfx::Font XECityDetailsView::titleFont() const {
    return gfx::Font::preferred(gfx::TextStyle::Caption1,
                                traitCollection().effectiveContentSizeCategory());
}

gfx::Font XECityDetailsView::valueFont() const {
    return gfx::Font::preferred(gfx::TextStyle::Title1,
                                traitCollection().effectiveContentSizeCategory());
}

double XECityDetailsView::scaled(gfx::TextStyle style, double value) const {
    return gfx::Font::scaledValue(style, value, traitCollection().effectiveContentSizeCategory());
}

// Sets both insets as a side effect and returns the height of one line. Without insets and at
// unscaled sizes that is 19 for the title, 29 for the value and 12 of space below: 60.
double XECityDetailsView::defaultLineHeight() {
    auto language = base::Locale::current().languageCode().value_or("");
    if (excessiveHeightLanguages().count(language)) {
        titleInsets_ = XEDevadivEVLabelCache::outsetsForFont(titleFont());
        valueInsets_ = XEDevadivEVLabelCache::outsetsForFont(valueFont());
    } else {
        titleInsets_ = {};
        valueInsets_ = {};
    }
    return titleInsets_.top + scaled(gfx::TextStyle::Caption1, 19) + titleInsets_.bottom +
           valueInsets_.top + scaled(gfx::TextStyle::Title1, 29) + valueInsets_.bottom +
           scaled(gfx::TextStyle::Caption1, 12);
}

std::shared_ptr<ui::Label> XECityDetailsView::titleLabelForDetail(size_t detail) {
    // The lookup adds an empty entry for an unknown row, so even clearing or measuring a row
    // creates its labels. The index is not checked against kDetailCount.
    auto& label = titleLabels_[detail];
    if (!label) {
        label = weatherui::CreateWeatherLabel(0);
        label->setFont(titleFont());
        label->setTextColor(gfx::Color::white().withAlpha(0.6));
        label->setLineBreakMode(gfx::LineBreakMode::TruncateMiddle);
        label->setAdjustsFontSizeToFitWidth(true);
        addSubview(label);
    }
    return label;
}

std::shared_ptr<ui::Label> XECityDetailsView::valueLabelForDetail(size_t detail) {
    auto& label = valueLabels_[detail];
    if (!label) {
        label = weatherui::CreateWeatherLabel(0);
        label->setFont(valueFont());
        label->setAdjustsFontSizeToFitWidth(true);
        addSubview(label);
    }
    return label;
}

void XECityDetailsView::setTitle(const std::string& title,
                                 const std::string& value,
                                 size_t detail) {
    // Upper-casing follows the locale because the rules differ between languages, as with the
    // Turkish dotted i.
    titleLabelForDetail(detail)->setText(base::uppercaseString(title, base::Locale::current()));
    valueLabelForDetail(detail)->setText(value);
    setNeedsLayout();
}

void XECityDetailsView::setTitle(const std::string& title,
                                 const base::AttributedString& value,
                                 size_t detail) {
    titleLabelForDetail(detail)->setText(base::uppercaseString(title, base::Locale::current()));
    valueLabelForDetail(detail)->setAttributedText(value);
    setNeedsLayout();
}

base::AttributedString XECityDetailsView::styledValue(const std::string& text,
                                                      size_t start,
                                                      size_t length) const {
    base::AttributedString value(text, {{gfx::kFontAttribute, base::AttributeValue(valueFont())}});
    // An empty or out-of-range span leaves the whole text in the plain value font.
    if (length == 0 || start + length > text.size())
        return value;
    // The span arrives in UTF-8 bytes but attribute ranges count UTF-16 units. In "é5%" the
    // percent sign is at byte 3, yet at unit 2, as é takes two bytes and one unit, so the range
    // becomes {2, 1}.
    int64_t from = base::utf16OffsetFromUtf8Offset(text, start);
    int64_t to = base::utf16OffsetFromUtf8Offset(text, start + length);
    value.addAttribute(gfx::kFontAttribute, base::AttributeValue(valueFont().withFeature(38, 1)),
                       {from, to - from});
    return value;
}

void XECityDetailsView::clearDetailsTextForDetail(size_t detail) {
    titleLabelForDetail(detail)->setText(std::string());
    valueLabelForDetail(detail)->setText(std::string());
}

void XECityDetailsView::clearDetailsText() {
    for (size_t i = 0; i < kDetailCount; ++i)
        clearDetailsTextForDetail(i);
}

void XECityDetailsView::setLastDetailToShow(size_t last) {
    if (last == lastDetailToShow_)
        return;
    // The index is inclusive: 9 shows ten rows. Stacking is decided again before the size is
    // invalidated, because the intrinsic height depends on it.
    lastDetailToShow_ = last;
    prepareLayoutForSubviews();
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void XECityDetailsView::setLayoutOptions(const XEWeatherCityViewLayoutOptions& options) {
    if (options == options_)
        return;
    options_ = options;
    setNeedsLayout();
}

double XECityDetailsView::widthForText(const std::shared_ptr<ui::Label>& label,
                                       double height) const {
    if (label->text().empty())
        return 0;
    // Measured on a throwaway label with only the font and text, so the shrink-to-fit setting of
    // the real label plays no part. The huge width keeps the text from being limited by the
    // column.
    auto copy = base::make<ui::Label>();
    copy->setFont(label->font());
    copy->setText(label->text());
    return std::ceil(copy->sizeThatFits({1e6, height}).width);
}

void XECityDetailsView::prepareLayoutForSubviews() {
    for (const auto& divider : dividers_)
        divider->removeFromSuperview();
    dividers_.clear();
    bool wasStacked = stacked_;
    stacked_ = false;
    double titleH = scaled(gfx::TextStyle::Caption1, 19) + titleInsets_.top + titleInsets_.bottom;
    double valueH = scaled(gfx::TextStyle::Title1, 29) + valueInsets_.top + valueInsets_.bottom;
    // Half the width less the 5 points that layoutSubviews leaves right of the middle: 155 for a
    // width of 320. Before the view has a width the limit is negative and even empty labels exceed
    // it, so the grid comes out stacked.
    double limit = bounds().size.width / 2 - 5;
    // One text that is too wide stacks the whole grid, so the search stops at the first.
    for (size_t i = 0; i <= lastDetailToShow_ / 2 && !stacked_; ++i) {
        for (size_t row : {2 * i, 2 * i + 1}) {
            // With an even last index the final line holds a single row.
            if (row > lastDetailToShow_)
                continue;
            if (widthForText(titleLabelForDetail(row), titleH) > limit ||
                widthForText(valueLabelForDetail(row), valueH) > limit) {
                stacked_ = true;
                break;
            }
        }
    }
    // One divider fewer than there are lines. With 9 as the last index, ten stacked lines get 9
    // dividers and five paired lines get 4.
    size_t count = stacked_ ? lastDetailToShow_ : lastDetailToShow_ / 2;
    for (size_t k = 0; k < count; ++k) {
        auto divider = base::make<ui::View>();
        divider->setBackgroundColor(
            gfx::Color::fromRGB(247 / 255.0, 247 / 255.0, 247 / 255.0, 0.5));
        addSubview(divider);
        dividers_.push_back(divider);
    }
    if (wasStacked != stacked_)
        invalidateIntrinsicContentSize();
}

gfx::Size XECityDetailsView::intrinsicContentSize() const {
    double lines = static_cast<double>(lastDetailToShow_ / 2 + 1);
    // For a last index of 9 this gives five lines, doubled to ten when stacked.
    return {NoIntrinsicMetric, lineHeight_ * lines * (stacked_ ? 2 : 1)};
}

void XECityDetailsView::layoutSubviews() {
    ui::View::layoutSubviews();
    double w = bounds().size.width;
    // One device pixel in points, a third of a point at scale 3. The lower bound also prevents a
    // division by zero.
    double pixel = 1.0 / std::max(1.0, traitCollection().displayScale());
    for (size_t k = 0; k < dividers_.size(); ++k)
        dividers_[k]->setFrame({0, (static_cast<double>(k) + 1) * lineHeight_, w, pixel});
    // Baselines within a line: without insets and unscaled, the title sits at 19 and the value at
    // 48 of the 60 points.
    double tb = titleInsets_.top + scaled(gfx::TextStyle::Caption1, 19);
    double vb = tb + scaled(gfx::TextStyle::Title1, 29) + titleInsets_.bottom + valueInsets_.top;
    double middle = w / 2;
    bool rtl =
        effectiveUserInterfaceLayoutDirection() == ui::UserInterfaceLayoutDirection::RightToLeft;
    // The first half starts at the leading edge, the second 5 points past the middle, both
    // mirrored for right-to-left: at a width of 320 a second label starts at 165, or ends at 155
    // when mirrored.
    auto place = [&](const std::shared_ptr<ui::Label>& label, double baseline, bool second) {
        auto size = label->sizeThatFits({1e6, 1e6});
        double width = std::min(std::ceil(size.width), w);
        double x;
        if (second)
            x = rtl ? middle - 5 - width : middle + 5;
        else
            x = rtl ? std::max(0.0, w - width) : 0;
        // The label gets its final size first, so the baseline offset asked for below belongs to
        // that size; only then is it moved onto the baseline.
        label->setFrame({x, 0, width, std::ceil(size.height)});
        auto f = label->frame();
        label->setFrame({f.origin.x, baseline - label->firstBaselineOffsetFromTop(), f.size.width,
                         f.size.height});
    };
    for (size_t i = 0; i <= lastDetailToShow_ / 2; ++i) {
        double line = static_cast<double>(stacked_ ? 2 * i : i);
        size_t first = 2 * i, second = 2 * i + 1;
        place(titleLabelForDetail(first), tb + line * lineHeight_, false);
        place(valueLabelForDetail(first), vb + line * lineHeight_, false);
        if (second > lastDetailToShow_)
            continue;
        double secondLine = stacked_ ? line + 1 : line;
        place(titleLabelForDetail(second), tb + secondLine * lineHeight_, !stacked_);
        place(valueLabelForDetail(second), vb + secondLine * lineHeight_, !stacked_);
    }
    // Rows past the last shown stay out of sight.
    for (auto& [row, label] : titleLabels_)
        label->setHidden(row > lastDetailToShow_);
    for (auto& [row, label] : valueLabels_)
        label->setHidden(row > lastDetailToShow_);
}

void XECityDetailsView::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    ui::View::traitCollectionDidChange(previous);
    // Fonts change before the texts are measured, since measuring copies each label's own font.
    // The line height is also renewed first, because the intrinsic size multiplies it.
    for (auto& [row, label] : titleLabels_)
        label->setFont(titleFont());
    for (auto& [row, label] : valueLabels_)
        label->setFont(valueFont());
    lineHeight_ = defaultLineHeight();
    prepareLayoutForSubviews();
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}
