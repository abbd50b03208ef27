/*
 * Shows the most recent value of one display type on a gradient card, with its icon, title and a
 * context line. updateUI fills the views from the value source and requests layout, and source
 * updates, text size changes and the setters lead to it. Layout then takes one of two paths: at
 * normal text sizes the title and value shrink together to fit a fixed height, while at
 * accessibility sizes the texts are stacked and the height grows. In the second case the delegate
 * is told the new height. didCreate has to run first, since the setters use the views it creates.
 */
#include "ViewControllers/Today/VLCurrentValueTableViewCell.h"

#include <cmath>
#include <limits>

#include "ViewControllers/GeneralUIElements/VLLabelSizingAndPositioning.h"
#include "healthui/PVUIFonts.h"

namespace {

constexpr double kValueFontSize = 45;
constexpr double kIconSize = 25;
constexpr double kIconGap = 4;

// The scales a fitting pass tries: 1, 0.95, … while at least 0.5; the
// repeated subtraction ends just below 0.55's successor, so 0.55 is the last.
template <typename Attempt>
void forEachFittingScale(Attempt attempt) {
    // When no attempt succeeds, whatever the last one set stays in place, so callers end up with
    // the smallest scale and not the original one.
    for (double scale = 1.0; scale >= 0.5; scale -= 0.05) {
        if (attempt(scale))
            return;
    }
}

}  // namespace

// The delegate is held weakly, so a table that owns the cell and is also its delegate does not
// form an ownership cycle.
VLCurrentValueTableViewCell::VLCurrentValueTableViewCell(
    std::string reuseIdentifier,
    std::shared_ptr<healthui::PVDateCache> dateCache,
    std::weak_ptr<VLCurrentValueTableViewCellDelegate> delegate)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)),
      dateCache_(std::move(dateCache)),
      delegate_(std::move(delegate)) {}

VLCurrentValueTableViewCell::~VLCurrentValueTableViewCell() = default;

void VLCurrentValueTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    // The date cache is optional; without it the cell is not told about date changes.
    if (dateCache_)
        dateCache_->addObserver(
            std::static_pointer_cast<VLCurrentValueTableViewCell>(shared_from_this()));
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(gfx::Color::clear());

    card_ = std::make_shared<ui::ImageView>();
    card_->setOpaque(true);
    card_->setClipsToBounds(true);
    contentView()->addSubview(card_);

    categoryIcon_ = std::make_shared<ui::ImageView>();
    categoryIcon_->setContentMode(ui::ViewContentMode::ScaleAspectFit);
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setTextColor(gfx::Color::white());
    // Zero lets the title wrap to as many lines as it needs. The standard layout limits it to two
    // later.
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setHyphenationFactor(0.5);
    valueLabel_ = std::make_shared<ui::Label>();
    valueLabel_->setTextColor(gfx::Color::white());
    valueLabel_->setHyphenationFactor(0.55);
    contextLabel_ = std::make_shared<ui::Label>();
    contextLabel_->setTextColor(gfx::Color::white().withAlpha(0.5));
    contextLabel_->setNumberOfLines(0);
    contextLabel_->setCompositingFilter(gfx::BlendMode::PlusLighter);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             categoryIcon_, titleLabel_, valueLabel_, contextLabel_})
        card_->addSubview(view);
}

void VLCurrentValueTableViewCell::setPrimaryValueSource(
    std::shared_ptr<VLDashboardCellPrimaryValueSource> source) {
    // Setting the same source again is ignored, which saves a full refresh.
    if (source == source_)
        return;
    source_ = std::move(source);
    if (source_) {
        source_->setPrimaryValueSourceDelegate(
            std::static_pointer_cast<VLCurrentValueTableViewCell>(shared_from_this()));
        // The category is copied so that the card keeps its gradient if the source is later set to
        // null.
        displayCategory_ = source_->displayCategory();
    }
    updateUI();
}

// While a source is set, updateUI takes the category from that source, so the one given here shows
// only when there is none.
void VLCurrentValueTableViewCell::setDisplayCategory(healthui::PVDisplayCategoryPtr category) {
    displayCategory_ = std::move(category);
    updateUI();
}

gfx::Rect VLCurrentValueTableViewCell::tamprelFrame() const {
    const gfx::Rect card = card_->frame();
    return {frame().minX() + card.minX(), frame().minY() + card.minY(), card.width(),
            card.height()};
}

bool VLCurrentValueTableViewCell::isLeftToRight() const {
    return effectiveUserInterfaceLayoutDirection() == ui::UserInterfaceLayoutDirection::LeftToRight;
}

// The icon takes up 25 + 4 = 29 points with its gap, or nothing when there is no image, so the
// title then moves to the card's edge.
double VLCurrentValueTableViewCell::iconWidth() const {
    return categoryIcon_->image() ? kIconSize + kIconGap : 0;
}

// For a cell 375 wide, mode 0 gives a card of 359 and mode 1 one of 335. Other modes return the
// present frame, so layout leaves the card where it is.
gfx::Rect VLCurrentValueTableViewCell::cardFrame() const {
    const gfx::Rect b = bounds();
    switch (marginMode_) {
        case 0:
            return {b.minX() + 8, b.minY(), b.width() - 16, b.height() - 4};
        case 1:
            return {b.minX() + 20, b.minY() + 4, b.width() - 40, b.height() - 4};
        default:
            return card_->frame();
    }
}

// At accessibility sizes the scale has no effect and the user's preferred font is used. A missing
// source or type gives an empty title.
void VLCurrentValueTableViewCell::setTitleTextWithFontScaledBy(double scale) {
    const auto type = source_ ? source_->displayType() : nullptr;
    const std::string name = type ? type->displayName() : std::string();
    titleLabel_->setFont(healthui::PVUIApplicationIsUsingAccessibilityContentSizeCategory()
                             ? healthui::pv_preferredFontForTextStyle(gfx::TextStyle::Headline)
                             : healthui::pv_titleLabelFontScaledBy(scale));
    titleLabel_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    titleLabel_->setText(name);
}

// The source builds the text with the fonts already in it, so each new scale needs the text
// fetched again. Value and unit shrink by the same factor and keep their proportion; at 0.9 the
// standard value font goes from 45 to 40.5.
void VLCurrentValueTableViewCell::setValueTextWithFontScaledBy(double scale) {
    const bool large = healthui::PVUIApplicationIsUsingAccessibilityContentSizeCategory();
    gfx::Font valueFont = gfx::Font::systemFont(
        large ? healthui::pv_scaledValueForValue(gfx::TextStyle::Body, kValueFontSize)
              : kValueFontSize,
        gfx::FontWeight::Light);
    gfx::Font unitFont = large ? healthui::pv_preferredFontForTextStyle(gfx::TextStyle::Headline)
                               : healthui::pv_defaultHeadlineFont();
    if (scale != 1) {
        valueFont = valueFont.scaled(scale);
        unitFont = unitFont.scaled(scale);
    }
    valueLabel_->setAttributedText(source_
                                       ? source_->mostRecentValueWithValueFont(valueFont, unitFont)
                                       : base::AttributedString());
}

void VLCurrentValueTableViewCell::setContextText() {
    contextLabel_->setFont(healthui::PVUIApplicationIsUsingAccessibilityContentSizeCategory()
                               ? healthui::pv_preferredFontForTextStyle(gfx::TextStyle::Caption1)
                               : healthui::pv_defaultCaption1Font());
    contextLabel_->setText(source_ ? source_->primaryValueContextualText().value_or("") : "");
}

// The icon and the texts are set first, because the height calculated below is measured from them.
// The gradient comes last, as it is made for the resulting height.
void VLCurrentValueTableViewCell::updateUI() {
    const auto type = source_ ? source_->displayType() : nullptr;
    categoryIcon_->setImage(type ? type->displayTypeIcon() : nullptr);
    setTitleTextWithFontScaledBy(1);
    setValueTextWithFontScaledBy(1);
    setContextText();
    double height = bounds().height();
    if (healthui::PVUIApplicationIsUsingAccessibilityContentSizeCategory()) {
        height = calculatedContentHeightForLargeTextWithSize({bounds().width(), 0});
        // The delegate hears only of a height that differs from the present one, so a refresh that
        // settles on the same height does not set off another table update.
        if (height != bounds().height()) {
            if (auto delegate = delegate_.lock())
                delegate->updateHeight(height, *this);
        }
    }
    const auto category = source_ ? source_->displayCategory() : displayCategory_;
    card_->setImage(category ? category->roundedCornerGradientWithHeight(height) : nullptr);
    setNeedsLayout();
}

// Refreshes just the two texts that can depend on the current date. The title, icon and gradient
// come from the display type and category and stay as they are.
void VLCurrentValueTableViewCell::updateTimeBasedUI() {
    setValueTextWithFontScaledBy(1);
    setContextText();
    setNeedsLayout();
}

void VLCurrentValueTableViewCell::primaryValueSourceDidUpdate(
    VLDashboardCellPrimaryValueSource& source) {
    // A replaced source is not told to drop the cell as its delegate, so it may still call here.
    // Comparing addresses keeps its updates from refreshing the cell.
    if (&source == source_.get())
        updateUI();
}

void VLCurrentValueTableViewCell::dateCacheDidUpdate(healthui::PVDateCache&, const std::string&) {
    updateTimeBasedUI();
}

void VLCurrentValueTableViewCell::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    ui::TableViewCell::traitCollectionDidChange(previous);
    // Other trait changes are ignored, since the fonts depend on the content size category.
    // Without earlier traits there is nothing to compare, so the cell refreshes.
    if (!previous || previous->preferredContentSizeCategory() !=
                         traitCollection().preferredContentSizeCategory())
        updateUI();
}

gfx::Size VLCurrentValueTableViewCell::sizeThatFits(gfx::Size size) const {
    // Measuring at accessibility sizes tries out fonts on the value label itself, which is why the
    // const has to be cast away. The label keeps the scale that was found until the next layout.
    if (healthui::PVUIApplicationIsUsingAccessibilityContentSizeCategory())
        return {size.width, const_cast<VLCurrentValueTableViewCell*>(this)
                                ->calculatedContentHeightForLargeTextWithSize(size)};
    return {size.width, preferredHeight()};
}

void VLCurrentValueTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const bool large = healthui::PVUIApplicationIsUsingAccessibilityContentSizeCategory();
    if (large)
        layoutForLargeText();
    else
        layoutStandard();
    const auto alignment = large ? ui::TextAlignment::Left : ui::TextAlignment::Right;
    valueLabel_->setTextAlignment(alignment);
    contextLabel_->setTextAlignment(alignment);
}

void VLCurrentValueTableViewCell::layoutStandard() {
    card_->setFrame(cardFrame());
    const double width = card_->bounds().width();
    const double icon = iconWidth();
    // Takes off 12 at each edge, the icon and a gap of 12 between title and value. A card of 359
    // with an icon leaves 359 - 24 - 29 - 12 = 294, of which the value may use up to 220.5.
    const double available = width - 24 - icon - 12;
    const double maximumValueWidth = 0.75 * available;

    // A blank two-line label serves as a ruler: its height in the title font is the most the title
    // may take. It is used again below to position the title.
    ui::Label scratch(" \n ");
    scratch.setNumberOfLines(2);
    // The line limit is lifted during the trials, so a title that needs three lines measures
    // taller than the ruler and is rejected. With a limit of two the excess would not show.
    titleLabel_->setNumberOfLines(0);
    forEachFittingScale([&](double scale) {
        // The value is sized before the title, because the title gets only the width the value
        // leaves.
        setValueTextWithFontScaledBy(scale);
        VLLabelSizeToFitWidth(*valueLabel_, maximumValueWidth);
        setTitleTextWithFontScaledBy(scale);
        VLLabelSizeToFitWidth(*titleLabel_, available - valueLabel_->bounds().width());
        scratch.setFont(healthui::pv_titleLabelFontScaledBy(scale));
        scratch.setBounds({0, 0, 0, 0});
        scratch.setBounds({{0, 0},
                           scratch.sizeThatFits({std::numeric_limits<double>::max(),
                                                 std::numeric_limits<double>::max()})});
        return valueLabel_->bounds().width() <= maximumValueWidth &&
               titleLabel_->bounds().height() <= scratch.bounds().height();
    });
    // Even the smallest scale may be too big, so both labels are now held strictly to their widths
    // and the title to two lines.
    VLLabelSizeToStrictlyFitWidth(*valueLabel_, maximumValueWidth);
    titleLabel_->setNumberOfLines(2);
    VLLabelSizeToStrictlyFitWidth(*titleLabel_, available - valueLabel_->bounds().width());

    const double valueWidth = valueLabel_->bounds().width();
    VLLabelSizeToFitWidth(*contextLabel_, width - 24);
    const double contextWidth = contextLabel_->bounds().width();
    if (isLeftToRight()) {
        VLLabelMoveToXBaselineOffset(*valueLabel_, width - 12 - valueWidth, 44);
        // The ruler shares the value's baseline offset of 44, and the title later takes over its
        // origin. A one-line title therefore starts at the same height as a two-line one.
        VLLabelMoveToXBaselineOffset(scratch, 12 + icon, 44);
        categoryIcon_->setFrame({12, 6, kIconSize, kIconSize});
        VLLabelMoveToXBaselineOffset(*contextLabel_, width - 12 - contextWidth, 65);
    } else {
        VLLabelMoveToXBaselineOffset(*valueLabel_, 12, 44);
        // The title's width is used here, not the ruler's, because only the origin is passed on.
        // With a card of 359, an icon and a title of 100 the origin is 218, so the title ends at
        // 318, just before the icon.
        VLLabelMoveToXBaselineOffset(scratch, width - 12 - icon - titleLabel_->bounds().width(),
                                     44);
        categoryIcon_->setFrame({width - 12 - kIconSize, 6, kIconSize, kIconSize});
        VLLabelMoveToXBaselineOffset(*contextLabel_, 12, 65);
    }
    VLLabelMoveToOriginOf(*titleLabel_, scratch);
}

// Measures with unlimited width, so the natural width of the text on one line is compared with the
// limit. At the end the label holds the first scale that fits, or the smallest one tried.
void VLCurrentValueTableViewCell::adjustValueLabelSizeForLargeTextForWidth(double width) {
    forEachFittingScale([&](double scale) {
        setValueTextWithFontScaledBy(scale);
        const gfx::Size size = valueLabel_->sizeThatFits(
            {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()});
        valueLabel_->setBounds({valueLabel_->bounds().origin, size});
        return size.width <= width;
    });
}

// Stacks title, value and context from 4 points below the card's top, each starting where the one
// before ends. With a title of 30 and a value of 54, the value starts at 34 and the context at 88.
void VLCurrentValueTableViewCell::layoutForLargeText() {
    card_->setFrame(cardFrame());
    const double width = card_->bounds().width();
    const double icon = iconWidth();
    // A measuring or layout pass may have left a reduced scale, so the value starts again from
    // full size before it is fitted.
    setValueTextWithFontScaledBy(1);
    setTitleTextWithFontScaledBy(1);
    const double titleWidth = width - 24 - icon;
    VLLabelSizeToFitWidth(*contextLabel_, width - 24);
    VLLabelSizeToFitWidth(*titleLabel_, titleWidth);
    adjustValueLabelSizeForLargeTextForWidth(width - 24);
    const bool ltr = isLeftToRight();
    const double titleHeight = titleLabel_->bounds().height();
    titleLabel_->setFrame({ltr ? 12 + icon : 12, 4, titleWidth, titleHeight});
    const double valueHeight = valueLabel_->bounds().height();
    valueLabel_->setFrame({12, 4 + titleHeight, width - 24, valueHeight});
    contextLabel_->setFrame(
        {12, 4 + titleHeight + valueHeight, width - 24, contextLabel_->bounds().height()});
    categoryIcon_->setFrame({ltr ? 12 : width - 12 - kIconSize, 6, kIconSize, kIconSize});
}

// Expects the title and context texts to be set already, since only the value is refitted here. It
// must deduct the same margins as cardFrame: for 375 points in mode 0 the content width is 375 -
// 16 - 24 = 335, as in the layout.
double VLCurrentValueTableViewCell::calculatedContentHeightForLargeTextWithSize(gfx::Size size) {
    double content = size.width;
    if (marginMode_ == 0)
        content -= 16;
    else if (marginMode_ == 1)
        content -= 40;
    content -= 24;
    adjustValueLabelSizeForLargeTextForWidth(content);
    // A height of zero, which updateUI passes, means there is no limit.
    const double height = size.height > 0 ? size.height : std::numeric_limits<double>::max();
    // The 16 covers the space around the stack. With texts of 120 in all, the cell is 136 high and
    // the card 132 in modes 0 and 1; the stack ends at 124, which leaves 8 below it.
    return 16 + titleLabel_->sizeThatFits({content - iconWidth(), height}).height +
           valueLabel_->sizeThatFits({content, height}).height +
           contextLabel_->sizeThatFits({content, height}).height;
}
