/*
 * Draws a list of items as a scrolling row and turns taps into selections and delegate calls. Item
 * views match the items one to one by index: rebuildItemViews adds or trims views at the end, then
 * configure writes each item's texts and colours into its view. Every change of items, selection
 * or text size goes through configure again, so the views hold no state of their own that could go
 * stale. Frames and content size come from layoutSubviews, which has to run before anything
 * scrolls to an item.
 */
#include "healthui/PVDisplayTypeContextView.h"

#include <algorithm>
#include <cmath>

#include "base/Make.h"
#include "base/SelfReference.h"
#include "gfx/Context.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"
#include "healthui/PVUIFonts.h"
#include "ui/controls/Button.h"
#include "ui/gestures/TapGestureRecognizer.h"
#include "ui/lists/ScrollView.h"
#include "ui/text/Label.h"

namespace healthui {

namespace {

constexpr double kPadding = 10;
constexpr double kInfoSize = 22;
constexpr double kCornerRadius = 10;

// A circled "i", drawn as a template so that the button's tint colours it.
std::shared_ptr<gfx::Image> infoGlyph() {
    // Rendered once, at the first call, and shared by the info buttons of all items.
    static const auto glyph =
        gfx::ImageContext::render({kInfoSize, kInfoSize}, 3, false, [](gfx::Context& c) {
            c.setStrokeColor(gfx::Color::black());
            c.setFillColor(gfx::Color::black());
            c.setLineWidth(1.5);
            c.strokeEllipse({2, 2, kInfoSize - 4, kInfoSize - 4});
            c.fillEllipse({kInfoSize / 2 - 1.2, 6, 2.4, 2.4});
            c.fillRect({kInfoSize / 2 - 1, 9.8, 2, 6.5});
        })->withRenderingMode(gfx::ImageRenderingMode::AlwaysTemplate);
    return glyph;
}

gfx::Font titleFont() {
    return pv_preferredFontForTextStyle(gfx::TextStyle::Footnote, PVFontTraitBold);
}
gfx::Font valueFont() {
    return gfx::Font::systemFont(pv_scaledValueForValue(gfx::TextStyle::Title1, 26),
                                 gfx::FontWeight::Semibold);
}
gfx::Font unitFont() {
    return pv_preferredFontForTextStyle(gfx::TextStyle::Caption1, PVFontTraitBold);
}
gfx::Font dateFont() {
    return pv_preferredFontForTextStyle(gfx::TextStyle::Caption1);
}

}  // namespace

// One rounded item: title (with the info button beside it), value and unit,
// date line.
class PVDisplayTypeContextView::ItemView final : public ui::View {
  public:
    std::string className() const override { return "PVDisplayTypeContextItemView"; }

    void didCreate() override {
        ui::View::didCreate();
        setCornerRadius(kCornerRadius);
        setClipsToBounds(true);
        // The loop runs over the addresses of the members, so each new label is stored in its own
        // field.
        for (auto* label : {&title, &value, &unit, &date}) {
            *label = base::make<ui::Label>();
            addSubview(*label);
        }
        title->setNumberOfLines(1);
        date->setNumberOfLines(1);
        info = ui::Button::buttonWithType(ui::ButtonType::Custom);
        info->setImage(infoGlyph(), ui::ControlStateNormal);
        addSubview(info);
    }

    // Views are reused for other items, so each property is written on every call, whether or not
    // it changed; one left out would keep the previous item's look.
    void configure(const PVDisplayTypeContextItem& item, bool selected) {
        const PVUIMetricColors& colors =
            selected ? item.selectedMetricColors() : item.metricColors();
        setBackgroundColor(colors.contextViewBackgroundColor);
        title->setFont(titleFont());
        title->setTextColor(colors.contextViewSecondaryTextColor);
        title->setText(item.title());
        value->setFont(valueFont());
        value->setTextColor(colors.contextViewPrimaryTextColor);
        if (item.attributedValue())
            value->setAttributedText(*item.attributedValue());
        else
            value->setText(item.value());
        unit->setFont(unitFont());
        unit->setTextColor(colors.contextViewSecondaryTextColor);
        unit->setText(item.unit());
        date->setFont(dateFont());
        date->setTextColor(colors.contextViewSecondaryTextColor);
        date->setText(item.dateString().value_or(""));
        info->setHidden(item.infoHidden());
        info->setTintColor(colors.contextViewPrimaryTextColor);
        // New texts and fonts change the label sizes, and hiding the info button changes the room
        // for the title.
        setNeedsLayout();
    }

    void layoutSubviews() override {
        const double w = bounds().width(), h = bounds().height();
        const bool showsInfo = !info->isHidden();
        // At a width of 150 the button starts at 150 - 10 - 22 + 4 = 122, so the title ends at 118
        // and is 108 wide. With the button hidden the title ends at 140 and is 130 wide.
        info->setFrame({w - kPadding - kInfoSize + 4, kPadding - 3, kInfoSize, kInfoSize});
        const double titleRight = showsInfo ? info->frame().minX() - 4 : w - kPadding;
        const double titleHeight = std::ceil(title->sizeThatFits({0, 0}).height);
        title->setFrame({kPadding, kPadding, std::max(0.0, titleRight - kPadding), titleHeight});

        const double dateHeight = std::ceil(date->sizeThatFits({0, 0}).height);
        date->setFrame({kPadding, h - kPadding - dateHeight, w - 2 * kPadding, dateHeight});

        // The value and its unit share a baseline just above the date line.
        const gfx::Size valueSize = value->sizeThatFits({0, 0});
        const gfx::Size unitSize = unit->sizeThatFits({0, 0});
        const double available = w - 2 * kPadding;
        // A long value is cut to the space between the paddings; the unit gets only what is left
        // over.
        const double valueWidth = std::min(std::ceil(valueSize.width), available);
        const double baseline = date->frame().minY() - 2 - value->font().descender();
        // Each label's top is the baseline less its own font's ascender, which lines up the large
        // value with the small unit although their heights differ.
        value->setFrame({kPadding, baseline - value->font().ascender(), valueWidth,
                         std::ceil(valueSize.height)});
        // In a view 150 wide, a value 80 wide puts the unit at 93 with at most 47 to fill. A value
        // at the full 130 puts it at 143, past the padding, and the outer max makes its width 0
        // instead of -3.
        const double unitX = kPadding + valueWidth + 3;
        unit->setFrame({unitX, baseline - unit->font().ascender(),
                        std::max(0.0, std::min(std::ceil(unitSize.width), w - kPadding - unitX)),
                        std::ceil(unitSize.height)});
    }

    std::shared_ptr<ui::Label> title, value, unit, date;
    std::shared_ptr<ui::Button> info;
};

PVDisplayTypeContextView::PVDisplayTypeContextView() = default;

void PVDisplayTypeContextView::didCreate() {
    ui::View::didCreate();
    scrollView_ = base::make<ui::ScrollView>();
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setAlwaysBounceHorizontal(true);
    // Without automatic insets, offset 0 is the left end of the row, as the clamp in
    // selectItemAtIndex assumes.
    scrollView_->setContentInsetAdjustmentBehavior(
        ui::ScrollViewContentInsetAdjustmentBehavior::Never);
    addSubview(scrollView_);
}

double PVDisplayTypeContextView::preferredHeight() {
    // The unit is not counted, because it shares the value's line. With line heights of 18, 32 and
    // 16 the item needs 66 + 20 + 4 = 90, and the spacing above and below brings the strip to 106.
    const double lines = std::ceil(titleFont().lineHeight()) + std::ceil(valueFont().lineHeight()) +
                         std::ceil(dateFont().lineHeight());
    return std::ceil(lines + 2 * kPadding + 4) + 2 * ItemSpacing;
}

gfx::Size PVDisplayTypeContextView::sizeThatFits(gfx::Size size) const {
    return {size.width, preferredHeight()};
}

void PVDisplayTypeContextView::setDisplayTypeContextItems(Items items) {
    items_ = std::move(items);
    // Done before the views are rebuilt, since configure is told there which index is selected.
    // With three items left, a selection at 3 is dropped and one at 2 stays.
    if (selected_ && *selected_ >= static_cast<int64_t>(items_.size()))
        selected_.reset();
    rebuildItemViews();
}

// Views are added and removed only at the end, so the index captured by a view's handlers stays
// its position in itemViews_. The items must not be null, as each is dereferenced when its view is
// configured.
void PVDisplayTypeContextView::rebuildItemViews() {
    while (itemViews_.size() > items_.size()) {
        itemViews_.back()->removeFromSuperview();
        itemViews_.pop_back();
    }
    while (itemViews_.size() < items_.size()) {
        const int64_t index = static_cast<int64_t>(itemViews_.size());
        auto view = base::make<ItemView>();
        // The view holds the recognizer and with it the block, so a shared pointer to the view
        // inside the block would keep the view alive for good.
        std::weak_ptr<ItemView> weakView = view;
        auto tap = base::make<ui::TapGestureRecognizer>(
            base::weakBlock(this, [index, weakView](const auto& self, ui::GestureRecognizer& g) {
                // A tap on the info button is the button's.
                auto item = weakView.lock();
                // A hidden button still has a frame, so the hidden check comes first; without it,
                // taps in that corner would do nothing.
                if (item && !item->info->isHidden() &&
                    item->info->frame().contains(g.locationInView(item.get())))
                    return;
                self->itemTapped(index);
            }));
        // Lets touches go on to the info button even when this recognizer sees a tap.
        tap->setCancelsTouchesInView(false);
        view->addGestureRecognizer(tap);
        view->info->addTarget(
            base::weakBlock(this,
                            [index](const auto& self, ui::Control&) { self->infoTapped(index); }),
            ui::ControlEventTouchUpInside);
        scrollView_->addSubview(view);
        itemViews_.push_back(view);
    }
    for (size_t i = 0; i < items_.size(); ++i)
        itemViews_[i]->configure(*items_[i], selected_ == static_cast<int64_t>(i));
    setNeedsLayout();
}

void PVDisplayTypeContextView::selectItemAtIndex(int64_t index, bool animated, int64_t position) {
    const bool valid = index >= 0 && index < static_cast<int64_t>(items_.size());
    selected_ = valid ? std::optional<int64_t>(index) : std::nullopt;
    // Configures all views, so that the item selected before gets its unselected colours back. An
    // empty selection equals no index.
    for (size_t i = 0; i < itemViews_.size(); ++i)
        itemViews_[i]->configure(*items_[i], selected_ == static_cast<int64_t>(i));
    if (!valid || position == PVDisplayTypeContextScrollPositionNone)
        return;
    // After a change of items the frames and the content size are out of date until layout has
    // run, and the offset below is worked out from both.
    layoutIfNeeded();
    const gfx::Rect frame = itemViews_[static_cast<size_t>(index)]->frame();
    const double width = scrollView_->bounds().width();
    const double maxOffset = std::max(0.0, scrollView_->contentSize().width - width);
    // Any position other than none and centred puts the item a margin from the left edge. With
    // five items in a strip 375 wide the content is 814 and the largest offset 439. Centring item
    // 3, at 490, gives 565 - 187.5 = 377.5; item 0 gives -96.5, clamped to 0; item 4 at the left
    // gives 632, clamped to 439.
    double x = position == PVDisplayTypeContextScrollPositionCenteredHorizontally
                   ? frame.midX() - width / 2
                   : frame.minX() - Margin;
    scrollView_->setContentOffset({std::clamp(x, 0.0, maxOffset), 0}, animated);
}

std::shared_ptr<ui::View> PVDisplayTypeContextView::itemViewAtIndex(int64_t index) const {
    if (index < 0 || index >= static_cast<int64_t>(itemViews_.size()))
        return nullptr;
    return itemViews_[static_cast<size_t>(index)];
}

std::shared_ptr<ui::Button> PVDisplayTypeContextView::infoButtonAtIndex(int64_t index) const {
    if (index < 0 || index >= static_cast<int64_t>(itemViews_.size()))
        return nullptr;
    return itemViews_[static_cast<size_t>(index)]->info;
}

// The selection is set before the delegate hears of it, so selectedIndex already answers the new
// index. Tapping the selected item again tells the delegate again. The strip does not scroll.
void PVDisplayTypeContextView::itemTapped(int64_t index) {
    if (index >= static_cast<int64_t>(items_.size()))
        return;
    selectItemAtIndex(index, true, PVDisplayTypeContextScrollPositionNone);
    if (auto d = delegate())
        d->contextViewDidSelectItemAtIndex(*this, index);
}

// Leaves the selection as it is.
void PVDisplayTypeContextView::infoTapped(int64_t index) {
    if (index >= static_cast<int64_t>(items_.size()))
        return;
    if (auto d = delegate())
        d->contextViewDidTapOnInfoButtonAtIndex(*this, index);
}

void PVDisplayTypeContextView::layoutSubviews() {
    ui::View::layoutSubviews();
    scrollView_->setFrame(bounds());
    const double height = std::max(0.0, bounds().height() - 2 * ItemSpacing);
    double x = Margin;
    for (const auto& view : itemViews_) {
        view->setFrame({x, ItemSpacing, ItemWidth, height});
        x += ItemWidth + ItemSpacing;
    }
    // The loop leaves x one spacing past the last item, so that spacing is taken off and the right
    // margin added. Two items give 332 - 8 + 16 = 340.
    const double contentWidth = itemViews_.empty() ? 0 : x - ItemSpacing + Margin;
    scrollView_->setContentSize({contentWidth, bounds().height()});
}

void PVDisplayTypeContextView::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    ui::View::traitCollectionDidChange(previous);
    // Fonts follow the text size.
    for (size_t i = 0; i < itemViews_.size(); ++i)
        itemViews_[i]->configure(*items_[i], selected_ == static_cast<int64_t>(i));
}

}  // namespace healthui
