/*
 * Builds one wheel per component from the data source and delegate and lays the wheels out side by
 * side. Loading is lazy: setting either object only marks the picker as stale, and the next layout
 * or query runs load(), which matches the number of wheels and then configures each. Wheels call
 * back for row views through makeRowView() and report a settled row through wheelDidSettle(),
 * which passes it to the delegate. Both objects are held weakly, so each use copes with their
 * absence.
 */
#include "ui/controls/PickerView.h"

#include <algorithm>

#include "base/Assert.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "gfx/Path.h"
#include "ui/controls/PickerWheel.h"
#include "ui/text/Label.h"

namespace ui {

namespace {

constexpr double kBandCornerRadius = 8;
constexpr double kTitleFontSize = 21;

// The label the picker makes for titled rows (so it can tell its own from the delegate's).
class PickerRowLabel final : public Label {
  public:
    using Label::Label;
    std::string className() const override { return "PickerRowLabel"; }
};

}  // namespace

PickerView::PickerView() : View(gfx::Rect{0, 0, DefaultWidth, DefaultHeight}) {
    commonInit();
}

PickerView::PickerView(const gfx::Rect& frame) : View(frame) {
    commonInit();
}

PickerView::~PickerView() = default;

void PickerView::commonInit() {
    font_ = gfx::Font::systemFont(kTitleFontSize);
    textColor_ = gfx::Color::label();
    setOpaque(false);
    setClipsToBounds(true);
}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    // Only marks the content as stale, so setting the data source and the delegate one after the
    // other loads once, at the next layout or query.
    loaded_ = false;
    setNeedsLayout();
}

void PickerView::setDelegate(std::weak_ptr<PickerViewDelegate> delegate) {
    delegate_ = std::move(delegate);
    loaded_ = false;
    setNeedsLayout();
}

// --- Loading ------------------------------------------------------------------------------

void PickerView::ensureLoaded() const {
    // Const queries load too, so a caller gets current rows without waiting for a layout.
    if (!loaded_)
        const_cast<PickerView*>(this)->load();
}

void PickerView::load() {
    // Set before anything is asked, so a data source or delegate that queries the picker from its
    // callback does not start a second load.
    loaded_ = true;
    auto source = dataSource();
    // No data source, or a negative count, means no components.
    int64_t count =
        source ? std::max<int64_t>(0, source->numberOfComponentsInPickerView(*this)) : 0;
    View::performWithoutAnimation([&] {
        // Wheels are removed and added only at the end, and the others are kept as they are.
        while (static_cast<int64_t>(components_.size()) > count) {
            components_.back().wheel->removeFromSuperview();
            components_.pop_back();
        }
        while (static_cast<int64_t>(components_.size()) < count) {
            // A wheel keeps its index for life, since none is inserted or removed in the middle;
            // the handlers below can therefore capture it by value.
            int64_t index = static_cast<int64_t>(components_.size());
            Component component;
            component.wheel = base::make<PickerWheel>();
            // Empty until a shared_ptr owns the picker, so load() must not run from a constructor:
            // the row provider would take the picker for gone and give no views.
            std::weak_ptr<View> weakSelf = weak_from_this();
            component.wheel->setRowViewProvider(
                [this, weakSelf, index](int64_t row, std::shared_ptr<View> reusing) {
                    if (weakSelf.expired())
                        return std::shared_ptr<View>();
                    return makeRowView(index, row, std::move(reusing));
                });
            component.wheel->setSettleHandler(base::weakBlock(
                weakSelf, [this, index](const auto&, int64_t row) { wheelDidSettle(index, row); }));
            addSubview(component.wheel);
            components_.push_back(std::move(component));
        }
    });
    // Kept wheels are configured as well as new ones, since their row counts, widths and heights
    // may have changed.
    for (int64_t i = 0; i < count; ++i)
        configure(i);
    setNeedsLayout();
    setNeedsDisplay();
}

void PickerView::configure(int64_t component) {
    auto& c = components_[static_cast<size_t>(component)];
    auto source = dataSource();
    auto d = delegate();
    // No value marks the component as flexible; componentWidths() gives it a share of the room
    // left.
    c.width = d ? d->widthForComponent(*this, component) : std::nullopt;
    double height = DefaultRowHeight;
    if (d) {
        // A height of zero or less is ignored in favour of the default.
        if (auto h = d->rowHeightForComponent(*this, component); h && *h > 0)
            height = *h;
    }
    c.rowHeight = height;
    // Height and row count go in before reloadRows(), so the rows are rebuilt from the new values.
    c.wheel->setRowHeight(height);
    int64_t rows = source ? source->numberOfRowsInComponent(*this, component) : 0;
    c.wheel->setNumberOfRows(rows);
    c.wheel->reloadRows();
}

void PickerView::reloadAllComponents() {
    load();
}

void PickerView::reloadComponent(int64_t component) {
    ensureLoaded();
    if (component < 0 || component >= numberOfComponents())
        return;
    configure(component);
    setNeedsLayout();
}

int64_t PickerView::numberOfRowsInComponent(int64_t component) const {
    ensureLoaded();
    if (component < 0 || component >= numberOfComponents())
        return 0;
    return components_[static_cast<size_t>(component)].wheel->numberOfRows();
}

gfx::Size PickerView::rowSizeForComponent(int64_t component) const {
    ensureLoaded();
    if (component < 0 || component >= numberOfComponents())
        return {};
    // Worked out from the bounds rather than read from the wheels' frames, so it is right even
    // before the next layout.
    auto widths = componentWidths();
    return {widths[static_cast<size_t>(component)],
            components_[static_cast<size_t>(component)].rowHeight};
}

std::shared_ptr<PickerWheel> PickerView::wheelForComponent(int64_t component) const {
    ensureLoaded();
    if (component < 0 || component >= numberOfComponents())
        return nullptr;
    return components_[static_cast<size_t>(component)].wheel;
}

// --- Rows ---------------------------------------------------------------------------------

std::shared_ptr<View> PickerView::makeRowView(int64_t component,
                                              int64_t row,
                                              std::shared_ptr<View> reusing) {
    auto d = delegate();
    // Null unless the reused view is the picker's own label. A delegate's view that the delegate
    // then declines is not turned into a label; a new one is made.
    auto ownLabel = std::dynamic_pointer_cast<PickerRowLabel>(reusing);
    if (d) {
        // The delegate only ever sees views it made itself.
        auto view = d->viewForRow(*this, row, component, ownLabel ? nullptr : reusing);
        if (view)
            return view;
    }
    std::optional<std::string> title = d ? d->titleForRow(*this, row, component) : std::nullopt;
    auto label = ownLabel ? ownLabel : base::make<PickerRowLabel>();
    // Set again on every use, because a reused label may carry an older font, colour or title.
    label->setFont(font_);
    label->setTextColor(textColor_);
    label->setTextAlignment(TextAlignment::Center);
    label->setText(title.value_or("?"));
    return label;
}

void PickerView::selectRow(int64_t row, int64_t component, bool animated) {
    ensureLoaded();
    if (component < 0 || component >= numberOfComponents())
        return;
    components_[static_cast<size_t>(component)].wheel->selectRow(row, animated);
}

int64_t PickerView::selectedRowInComponent(int64_t component) const {
    ensureLoaded();
    if (component < 0 || component >= numberOfComponents())
        return -1;
    return components_[static_cast<size_t>(component)].wheel->selectedRow();
}

std::shared_ptr<View> PickerView::viewForRow(int64_t row, int64_t component) const {
    ensureLoaded();
    if (component < 0 || component >= numberOfComponents())
        return nullptr;
    return components_[static_cast<size_t>(component)].wheel->viewForRow(row);
}

void PickerView::wheelDidSettle(int64_t component, int64_t row) {
    // The delegate takes the row first and the component second, the reverse of this method.
    if (auto d = delegate())
        d->didSelectRow(*this, row, component);
}

// --- Appearance -------------------------------------------------------------------------

void PickerView::setFont(const gfx::Font& font) {
    font_ = font;
    // Row labels get their font only in makeRowView(), so rows already built would keep the old
    // one without a reload.
    for (auto& c : components_)
        c.wheel->reloadRows();
}

void PickerView::setTextColor(const gfx::Color& color) {
    textColor_ = color;
    for (auto& c : components_)
        c.wheel->reloadRows();
}

void PickerView::setShowsSelectionIndicator(bool shows) {
    if (shows == showsSelectionIndicator_)
        return;
    showsSelectionIndicator_ = shows;
    setNeedsDisplay();
}

double PickerView::maximumRowHeight() const {
    double height = 0;
    // A single band spans all components, so it takes the tallest row: heights of 32 and 44 give a
    // band of 44.
    for (const auto& c : components_)
        height = std::max(height, c.rowHeight);
    return height > 0 ? height : DefaultRowHeight;
}

gfx::Rect PickerView::selectionBandRect() const {
    ensureLoaded();
    double h = maximumRowHeight();
    gfx::Rect b = bounds();
    // Reaches half a side margin beyond the wheels' area on each side. At the default size with 32
    // point rows it is x 6, y 92, 308 wide and 32 high.
    return {b.minX() + SideMargin / 2, b.midY() - h / 2, b.width() - SideMargin, h};
}

std::vector<double> PickerView::componentWidths() const {
    size_t n = components_.size();
    std::vector<double> widths(n, 0);
    if (n == 0)
        return widths;
    // What is left for wheels after the margins and gaps: three components in 320 have 320 - 24 -
    // 8 = 288. If one asks for 100, the other two get 94 each.
    double available = std::max(
        0.0, bounds().size.width - 2 * SideMargin - ComponentSpacing * static_cast<double>(n - 1));
    double fixed = 0;
    size_t flexible = 0;
    for (const auto& c : components_) {
        if (c.width)
            fixed += std::max(0.0, *c.width);
        else
            ++flexible;
    }
    double share = flexible ? std::max(0.0, available - fixed) / static_cast<double>(flexible) : 0;
    // Widths asked for that do not fit shrink alike.
    double squeeze = fixed > available && fixed > 0 ? available / fixed : 1;
    for (size_t i = 0; i < n; ++i)
        widths[i] = components_[i].width ? std::max(0.0, *components_[i].width) * squeeze : share;
    return widths;
}

// --- View ---------------------------------------------------------------------------------

gfx::Size PickerView::sizeThatFits(gfx::Size size) const {
    (void)size;
    return {DefaultWidth, DefaultHeight};
}

gfx::Size PickerView::intrinsicContentSize() const {
    // Only the height is intrinsic; the width is left to the layout around the picker.
    return {NoIntrinsicMetric, DefaultHeight};
}

void PickerView::layoutSubviews() {
    ensureLoaded();
    auto widths = componentWidths();
    double total = 0;
    for (double w : widths)
        total += w;
    if (!widths.empty())
        total += ComponentSpacing * static_cast<double>(widths.size() - 1);
    // Two fixed widths of 50 and their gap make 104, so in 320 the first wheel starts at 108
    // instead of at the margin.
    gfx::Rect b = bounds();
    // Components that do not fill the width sit in the middle.
    double x = b.minX() + std::max(SideMargin, (b.width() - total) / 2);
    bool rtl = effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft;
    for (size_t i = 0; i < components_.size(); ++i) {
        // Frames are placed from left to right, so in a right-to-left layout the last component
        // comes first and component 0 ends up rightmost.
        size_t index = rtl ? components_.size() - 1 - i : i;
        components_[index].wheel->setFrame({x, b.minY(), widths[index], b.height()});
        x += widths[index] + ComponentSpacing;
    }
}

void PickerView::draw(gfx::Context& context, const gfx::Rect& dirtyRect) {
    (void)dirtyRect;
    // The band is part of the picker's own drawing, so the wheels, being subviews, appear above
    // it.
    if (!showsSelectionIndicator_ || components_.empty())
        return;
    context.setFillColor(gfx::Color::tertiarySystemFill());
    context.fillPath(gfx::Path::roundedRect(selectionBandRect(), kBandCornerRadius));
}

void PickerView::traitCollectionDidChange(const std::optional<TraitCollection>& previous) {
    View::traitCollectionDidChange(previous);
    // The band's system colour can differ under the new traits, as in a dark appearance, so it has
    // to be drawn again.
    setNeedsDisplay();
}

}  // namespace ui
