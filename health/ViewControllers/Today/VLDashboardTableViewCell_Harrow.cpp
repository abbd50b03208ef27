/*
 * Shows one health type as a card with a title, newest value, average, context line and chart.
 * Sources bound through setPrimaryValueSource feed it, and it registers as their delegate so that
 * their updates return as calls that refresh just the part concerned. Changes of scope, date or
 * locale go through updateTimeBasedUI, which rebuilds the axis and date range, reloads the chart
 * and ends in updateUI. updateUI fills in texts and visibility and asks for layout; layoutSubviews
 * then picks fonts and positions. The views are created in didCreate, which has to run before
 * these other methods.
 */
#include "ViewControllers/Today/VLDashboardTableViewCell_Harrow.h"

#include <algorithm>

#include "Charts/VLHourAxisDescriptor.h"
#include "Charts/VLMonthAxisDescriptor.h"
#include "Charts/VLYearAxisDescriptor.h"
#include "Models/Categories/VLDisplayTypeChartProviders.h"
#include "ViewControllers/GeneralUIElements/VLIcons.h"
#include "ViewControllers/GeneralUIElements/VLLabelSizingAndPositioning.h"
#include "base/Make.h"
#include "healthui/PVUIFonts.h"
#include "healthui/PVUIUtilities.h"

namespace {

// Layout replaces these three icon measures with 0 when the icon has no image, so the title moves
// to the card's edge.
constexpr double kIconWidth = 25;
constexpr double kIconHeight = 28;
constexpr double kIconGap = 4;
// A 48-point row has a 44-point card, which leaves exactly no height for a chart starting here.
constexpr double kChartTop = 44;

}  // namespace

// Leaves the scope at kTimeScopeNotSet and both helpers null. Such a cell has no time axis, does
// not observe day changes and gives empty chart bound labels.
VLDashboardTableViewCell_Harrow::VLDashboardTableViewCell_Harrow(ui::TableViewCellStyle style,
                                                                 std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

VLDashboardTableViewCell_Harrow::VLDashboardTableViewCell_Harrow(
    ui::TableViewCellStyle style,
    std::string reuseIdentifier,
    std::shared_ptr<healthui::PVDateCache> dateCache,
    std::shared_ptr<healthui::PVUnitPreferenceController> unitController,
    int64_t timeScope)
    : ui::TableViewCell(style, std::move(reuseIdentifier)),
      timeScope_(timeScope),
      dateCache_(std::move(dateCache)),
      unitController_(std::move(unitController)) {}

VLDashboardTableViewCell_Harrow::~VLDashboardTableViewCell_Harrow() = default;

// Registering as observer and data source needs shared_from_this(), which works only once a
// shared_ptr owns the cell; a constructor is too early for that.
void VLDashboardTableViewCell_Harrow::didCreate() {
    ui::TableViewCell::didCreate();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(gfx::Color::clear());
    if (dateCache_)
        dateCache_->addObserver(
            std::static_pointer_cast<VLDashboardTableViewCell_Harrow>(shared_from_this()));
    setupSubviews();
}

// Everything except the card itself is placed inside card_, so the frames set in layoutSubviews
// are in the card's coordinates, not the cell's.
void VLDashboardTableViewCell_Harrow::setupSubviews() {
    card_ = std::make_shared<ui::ImageView>();
    card_->setOpaque(true);
    card_->setClipsToBounds(true);
    contentView()->addSubview(card_);

    chartView_ = base::make<VLChart>();
    chartView_->setChartFillCompositingFilter(gfx::BlendMode::Overlay);
    chartView_->setChartSecondaryFillCompositingFilter(gfx::BlendMode::SoftLight);
    chartView_->setAnimationStyle(VLChart::AnimationStyleCrossFade);
    chartView_->setAnimationDuration(0.5);
    chartView_->setDividerInset(12);
    card_->addSubview(chartView_);

    chartBackground_ = base::make<VLDottedAverageBackgroundView>();
    chartBackground_->setLabelFont(gfx::Font::systemFont(10));
    chartBackground_->setLabelColor(gfx::Color::white().withAlpha(0.5));
    chartBackground_->setNoDataLabelColor(gfx::Color::white().withAlpha(0.5));
    chartBackground_->setNoDataLabelFont(gfx::Font::systemFont(27));
    chartBackground_->setLabelCompositingFilter(gfx::BlendMode::PlusLighter);
    chartBackground_->setNoDataLabelCompositingFilter(gfx::BlendMode::PlusLighter);
    chartBackground_->setAverageLineCompositingFilter(gfx::BlendMode::Overlay);
    // The background view asks this cell for its label texts through
    // backgroundViewFormattedStringWithValue, because the cell knows the display type and the unit
    // controller.
    chartBackground_->setDataSource(
        std::static_pointer_cast<VLDashboardTableViewCell_Harrow>(shared_from_this()));
    chartView_->setChartBackgroundView(chartBackground_);

    categoryIcon_ = std::make_shared<ui::ImageView>();
    categoryIcon_->setContentMode(ui::ViewContentMode::ScaleAspectFit);
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setTextColor(gfx::Color::white());
    valueLabel_ = std::make_shared<ui::Label>();
    valueLabel_->setTextColor(gfx::Color::white());
    valueLabel_->setTextAlignment(ui::TextAlignment::Right);
    averageLabel_ = std::make_shared<ui::Label>();
    averageLabel_->setBackgroundColor(gfx::Color::black());
    averageLabel_->setTextColor(gfx::Color::white().withAlpha(0.5));
    averageLabel_->setFont(gfx::Font::systemFont(11));
    averageLabel_->setTextAlignment(ui::TextAlignment::Right);
    averageLabel_->setCompositingFilter(gfx::BlendMode::PlusLighter);
    averageUnitIcon_ = std::make_shared<ui::ImageView>();
    averageUnitIcon_->setContentMode(ui::ViewContentMode::ScaleAspectFit);
    averageUnitIcon_->setAlpha(0.5);
    averageUnitIcon_->setCompositingFilter(gfx::BlendMode::PlusLighter);
    lastUpdatedLabel_ = std::make_shared<ui::Label>();
    lastUpdatedLabel_->setTextColor(gfx::Color::white().withAlpha(0.5));
    lastUpdatedLabel_->setFont(gfx::Font::systemFont(11));
    lastUpdatedLabel_->setCompositingFilter(gfx::BlendMode::PlusLighter);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             categoryIcon_, titleLabel_, valueLabel_, averageLabel_, averageUnitIcon_,
             lastUpdatedLabel_})
        card_->addSubview(view);
}

// Static, so a row height can be worked out before a cell exists. The conditions are those of
// shouldHideChart; change both together, or a short row would keep its chart visible or a tall one
// would stand empty.
double VLDashboardTableViewCell_Harrow::preferredCellHeightForChartSource(
    const std::shared_ptr<VLDashboardCellChartSource>& chartSource,
    int64_t timeScope,
    uint64_t displayMode) {
    if (!chartSource || displayMode == 1 || chartSource->shouldHideChartForTimeScope(timeScope))
        return 48;
    return 187;
}

// The proposed height is ignored: the row height follows from the chart source, scope and display
// mode.
gfx::Size VLDashboardTableViewCell_Harrow::sizeThatFits(gfx::Size size) const {
    return {size.width, preferredCellHeightForChartSource(chart_, timeScope_, displayMode_)};
}

// Adds the card's origin to the cell's: a cell at (0, 100) with its card at (8, 4) gives (8, 104).
// An offset of the content view is not added, and the card's frame is current only after a layout
// pass.
gfx::Rect VLDashboardTableViewCell_Harrow::tamprelFrame() const {
    const gfx::Rect card = card_->frame();
    return {frame().minX() + card.minX(), frame().minY() + card.minY(), card.width(),
            card.height()};
}

void VLDashboardTableViewCell_Harrow::setDisplayCategory(healthui::PVDisplayCategoryPtr category) {
    displayCategory_ = std::move(category);
    updateUI();
    updateImageUI();
}

// The three arguments are compared by pointer and handled separately, so binding the same sources
// again costs no reload. Replaced sources are not told to drop this delegate; the update callbacks
// therefore compare the sender with the source now bound.
void VLDashboardTableViewCell_Harrow::setPrimaryValueSource(
    std::shared_ptr<VLDashboardCellPrimaryValueSource> primary,
    std::shared_ptr<VLDashboardCellSecondaryValueSource> secondary,
    std::shared_ptr<VLDashboardCellChartSource> chart) {
    auto self = std::static_pointer_cast<VLDashboardTableViewCell_Harrow>(shared_from_this());
    bool changed = false;
    if (primary != primary_) {
        primary_ = std::move(primary);
        if (primary_)
            primary_->setPrimaryValueSourceDelegate(self);
        changed = true;
    }
    if (secondary != secondary_) {
        secondary_ = std::move(secondary);
        if (secondary_)
            secondary_->setSecondaryValueSourceDelegate(self);
        changed = true;
    }
    if (chart != chart_) {
        chart_ = std::move(chart);
        if (chart_)
            chart_->setChartSourceDelegate(self);
        changed = true;
    }
    if (changed) {
        // The renderer is exchanged before the reloads below, so they draw with the new source's
        // renderer, or with none if there is no chart source.
        chartView_->setChartRenderer(chart_ ? chart_->chartRenderer() : nullptr);
        updateImageUI();
        updateTimeBasedUI();
        chartView_->reloadData(false);
    }
    // Checked outside the changed block because the same source may be bound again after a locale
    // change. Clearing the flag keeps the next binding from refreshing once more.
    if (chart_ && chart_->localeDidChange()) {
        chart_->setLocaleDidChange(false);
        updateTimeBasedUI();
    }
}

void VLDashboardTableViewCell_Harrow::setTimeScope(int64_t timeScope) {
    // An equal scope does nothing, so passing the constructor's scope again does not trigger a
    // first refresh; binding sources does.
    if (timeScope == timeScope_)
        return;
    timeScope_ = timeScope;
    updateTimeBasedUI();
}

bool VLDashboardTableViewCell_Harrow::shouldHideChart() const {
    return displayMode_ == 1 || !chart_ || chart_->shouldHideChartForTimeScope(timeScope_);
}

// Refreshes texts and visibility but not images, so a new value alone does not rebuild the card's
// gradient or the icons. Missing sources clear their labels, which matters when a cell is bound to
// something else.
void VLDashboardTableViewCell_Harrow::updateUI() {
    const auto type = primary_ ? primary_->displayType() : nullptr;
    titleLabel_->setText(type ? type->displayName() : std::string());
    const auto average = secondary_ ? secondary_->secondaryValue() : std::nullopt;
    if (average)
        averageLabel_->setAttributedText(*average);
    else
        averageLabel_->setText("");
    // The next layout fits these with fonts of its own.
    if (primary_)
        valueLabel_->setAttributedText(primary_->mostRecentValueWithValueFont(
            gfx::Font::systemFont(19), gfx::Font::systemFont(15)));
    else
        valueLabel_->setText("");
    lastUpdatedLabel_->setText(primary_ ? primary_->primaryValueContextualText().value_or("")
                                        : std::string());
    // Tests the label's text rather than the source, so the icon disappears both without an
    // average and with an empty one.
    averageUnitIcon_->setHidden(averageLabel_->text().empty());
    chartView_->setHidden(shouldHideChart());
    setNeedsLayout();
}

// Depends on the category, the display type and the row height. Both setDisplayCategory and a
// change of sources call it, since each supplies part of that input.
void VLDashboardTableViewCell_Harrow::updateImageUI() {
    const double height = preferredCellHeightForChartSource(chart_, timeScope_, displayMode_);
    card_->setImage(displayCategory_ ? displayCategory_->roundedCornerGradientWithHeight(height)
                                     : nullptr);
    const auto type = primary_ ? primary_->displayType() : nullptr;
    categoryIcon_->setImage(type ? type->displayTypeIcon() : nullptr);
    averageUnitIcon_->setImage(type ? type->unitIcon() : nullptr);
}

// Makes a fresh object per call, because updateTimeBasedUI writes the date limits of one cell into
// it. The scope picks the axis class, and the label style below is common to them all.
std::shared_ptr<VLAxisDescriptor> VLDashboardTableViewCell_Harrow::timeAxisDescriptorForTimeScope(
    int64_t timeScope) {
    std::shared_ptr<VLCachedAxisDescriptor> axis;
    switch (timeScope) {
        case 0:
            axis = base::make<VLYearAxisDescriptor>();
            break;
        case 1:
        case 2: {
            auto month = base::make<VLMonthAxisDescriptor>();
            // Scopes 1 and 2 share the month axis and differ only here: offset 7 for scope 1,
            // offset 1 for scope 2.
            month->setDayOffset(timeScope == 1 ? 7 : 1);
            month->setMonthMarkerUnit(base::CalendarUnit::Month);
            axis = month;
            break;
        }
        case 3: {
            auto hour = base::make<VLHourAxisDescriptor>();
            hour->setAlwaysHighlight(true);
            axis = hour;
            break;
        }
        // Also reached for kTimeScopeNotSet. The caller must accept null, and updateTimeBasedUI
        // checks before setting limits.
        default:
            return nullptr;
    }
    axis->setHighlightedLabelColor(gfx::Color::white());
    axis->setUnhighlightedLabelColor(gfx::Color::white().withAlpha(0.5));
    axis->setUnhighlightedLabelFilter(gfx::BlendMode::PlusLighter);
    axis->setHighlightedLabelFont(gfx::Font::boldSystemFont(10));
    axis->setUnhighlightedLabelFont(gfx::Font::systemFont(10));
    return axis;
}

// The order matters: the secondary source first recalculates its range for the scope, then its
// start and end become the axis limits, and only then is the chart reloaded. Reading the dates
// earlier would leave the axis on the previous range.
void VLDashboardTableViewCell_Harrow::updateTimeBasedUI() {
    auto axis = timeAxisDescriptorForTimeScope(timeScope_);
    chartView_->setXAxisDescriptor(axis);
    // Without a date cache the range is not recalculated, and the axis takes the dates the source
    // already has.
    if (secondary_ && dateCache_)
        secondary_->updateDateRangeWithDateCache(*dateCache_, timeScope_);
    if (chart_) {
        chartBackground_->setHideAverageLine(chart_->shouldHideAverageLineForTimeScope(timeScope_));
        chartBackground_->setHideMinMaxLabels(
            chart_->shouldHideMinMaxOnBackgroundForTimeScope(timeScope_));
    }
    if (axis && secondary_) {
        axis->setMinValue(secondary_->startDate());
        axis->setMaxValue(secondary_->endDate());
    }
    chartView_->reloadData(true);
    updateUI();
    setNeedsLayout();
}

void VLDashboardTableViewCell_Harrow::primaryValueSourceDidUpdate(
    VLDashboardCellPrimaryValueSource& source) {
    // Ignores a source that has since been replaced, which may still report to this cell.
    if (&source == primary_.get())
        updateUI();
}

void VLDashboardTableViewCell_Harrow::secondaryValueSourceDidUpdate(
    VLDashboardCellSecondaryValueSource& source) {
    if (&source == secondary_.get())
        updateUI();
}

// Historical data affects the chart alone, so the labels are left as they are.
void VLDashboardTableViewCell_Harrow::chartSourceDidUpdateHistoricalData(
    VLDashboardCellChartSource& source) {
    if (&source == chart_.get())
        chartView_->reloadData(true);
}

// Either argument is ignored: whatever the notification, the date range is worked out again, as
// its start and end may have moved with the day.
void VLDashboardTableViewCell_Harrow::dateCacheDidUpdate(healthui::PVDateCache&,
                                                         const std::string&) {
    updateTimeBasedUI();
}

// Formats a bound of the chart in the user's unit. An empty string stands for a missing display
// type, value or unit controller.
std::string VLDashboardTableViewCell_Harrow::backgroundViewFormattedStringWithValue(
    VLDottedAverageBackgroundView&,
    std::optional<double> value,
    const healthui::PVNumberFormatter* numberFormatter) {
    const auto type = primary_ ? primary_->displayType() : nullptr;
    if (!type || !value || !unitController_)
        return "";
    return vl_dashboardChartBoundStringFromValue(*type, *value, numberFormatter, *unitController_);
}

bool VLDashboardTableViewCell_Harrow::isLeftToRight() const {
    return effectiveUserInterfaceLayoutDirection() == ui::UserInterfaceLayoutDirection::LeftToRight;
}

// The margin mode sets the side margins, while the 4 points taken from the height all lie above
// the card. In a cell 375 by 187, mode 0 gives a card 359 wide at x 8, mode 1 gives 335 at 20 and
// mode 2 gives 367 at 4, each 183 high. Other modes keep the present frame.
gfx::Rect VLDashboardTableViewCell_Harrow::cardFrame() const {
    const gfx::Rect b = bounds();
    switch (marginMode_) {
        case 0:
            return {b.minX() + 8, b.minY() + 4, b.width() - 16, b.height() - 4};
        case 1:
            return {b.minX() + 20, b.minY() + 4, b.width() - 40, b.height() - 4};
        case 2:
            return {b.minX() + 4, b.minY() + 4, b.width() - 8, b.height() - 4};
        default:
            return card_->frame();
    }
}

// The label needs its font and size before this call, since its frame is read back and floored to
// the view's scale so that edges fall on whole pixels.
void VLDashboardTableViewCell_Harrow::placeAtBaseline(ui::Label& label, double x, double baseline) {
    VLLabelMoveToXBaselineOffset(label, x, baseline);
    label.setFrame(VLFloorRectToViewScale(*this, label.frame()));
}

// Each line is laid out from the far side inward: the value is placed first and the title gets the
// remaining width, then the context line and the average likewise. The unit icon follows the
// average, so its place depends on all of these.
void VLDashboardTableViewCell_Harrow::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    card_->setFrame(cardFrame());
    const double width = card_->bounds().width();
    const bool ltr = isLeftToRight();
    const bool hasIcon = categoryIcon_->image() != nullptr;
    const double iconWidth = hasIcon ? kIconWidth : 0;
    const double iconHeight = hasIcon ? kIconHeight : 0;
    const double gap = hasIcon ? kIconGap : 0;
    // Mirrored by hand: the title ends at the icon side.
    const auto leading = ltr ? ui::TextAlignment::Left : ui::TextAlignment::Right;
    titleLabel_->setTextAlignment(leading);

    categoryIcon_->setFrame(VLFloorRectToViewScale(
        *this, {ltr ? 12 : width - iconWidth - 12, 8, iconWidth, iconHeight}));
    const double iconExtent = hasIcon ? 12 + iconWidth : 0;
    // On a 359-point card with an icon this is 359 - 24 - 37 - 8 - 4 = 286 points for title and
    // value together; without an icon it is 327.
    const double available = width - 24 - iconExtent - 8 - gap;

    // Title and value share the first line; both shrink together until they fit.
    for (double scale = 1.0; scale >= 0.6; scale -= 0.05) {
        const gfx::Font titleFont = healthui::pv_titleLabelFontScaledBy(scale);
        titleLabel_->setFont(titleFont);
        titleLabel_->sizeToFit();
        if (primary_)
            valueLabel_->setAttributedText(primary_->mostRecentValueWithValueFont(
                titleFont, healthui::pv_unitLabelFontScaledBy(scale)));
        valueLabel_->sizeToFit();
        if (titleLabel_->frame().width() + valueLabel_->frame().width() <= available)
            break;
    }

    const double valueWidth = valueLabel_->frame().width();
    placeAtBaseline(*valueLabel_, ltr ? width - 11 - valueWidth : 11, 22);
    const gfx::Rect value = valueLabel_->frame();
    const gfx::Rect icon = categoryIcon_->frame();
    // Before flooring, a 60-point value on a 359-point card starts at 288. With an icon the title
    // starts at 37 + 4 = 41 and gets 288 - 8 - 41 = 239 points. The lower limit of 0 prevents a
    // negative width when the value takes up the line.
    if (ltr) {
        const double x = (hasIcon ? icon.maxX() : 12) + gap;
        titleLabel_->setFrame(
            {x, 0, std::max(value.minX() - 8 - x, 0.0), titleLabel_->frame().height()});
        placeAtBaseline(*titleLabel_, x, 22);
    } else {
        // Right to left, the title is fixed by its right edge: its x is that edge minus its width.
        // With the same 60-point value ending at 71 and the icon at 322, the width is 322 - 8 - 71
        // = 243 and x is 318 - 243 = 75.
        const double right = hasIcon ? icon.minX() - 4 : width - 12;
        const double titleWidth =
            std::max((hasIcon ? icon.minX() : width - 12) - 8 - value.maxX(), 0.0);
        titleLabel_->setFrame({0, 0, titleWidth, titleLabel_->frame().height()});
        placeAtBaseline(*titleLabel_, right - titleWidth, 22);
    }
    const gfx::Rect title = titleLabel_->frame();

    const double secondBaseline = 36 + healthui::PVUIOnePixel();
    lastUpdatedLabel_->sizeToFit();
    const double updatedWidth = lastUpdatedLabel_->frame().width();
    placeAtBaseline(*lastUpdatedLabel_, ltr ? width - 11 - updatedWidth : 11, secondBaseline);
    const gfx::Rect updated = lastUpdatedLabel_->frame();

    averageLabel_->sizeToFit();
    double averageWidth = averageLabel_->frame().width();
    double averageX = ltr ? title.minX() : title.maxX() - averageWidth;
    // Measures how far the average reaches into the 8-point space beside the context line. Left to
    // right, an average at 41 that is 200 wide, with the context line at 230, overlaps by 41 + 200
    // + 8 - 230 = 19 and shrinks to 181.
    const double overlap =
        ltr ? averageX + averageWidth + 8 - updated.minX() : updated.maxX() + 8 - averageX;
    if (overlap > 0) {
        const double shrunk = std::max(averageWidth - overlap, 0.0);
        // Right to left the right edge must stay under the title's, so x moves by the amount lost:
        // 200 points at 118 cut to 180 now start at 138.
        if (!ltr)
            averageX += averageWidth - shrunk;
        averageWidth = shrunk;
    }
    averageLabel_->setFrame({averageX, 0, averageWidth, averageLabel_->frame().height()});
    placeAtBaseline(*averageLabel_, averageX, secondBaseline);
    const gfx::Rect average = averageLabel_->frame();

    // Uses the average's final frame for height and position. Without an image the icon gets no
    // size at all.
    const double unitWidth = averageUnitIcon_->image() ? 7.5 : 0;
    const double unitHeight = averageUnitIcon_->image() ? average.height() : 0;
    averageUnitIcon_->setFrame(VLFloorRectToViewScale(
        *this, {ltr ? average.maxX() + 1.5 : average.minX() - 1.5 - unitWidth, average.minY(),
                unitWidth, unitHeight}));

    // The chart fills the card below the two text lines: a 187-point row has a 183-point card and
    // a chart of 139 points. The limit of 0 covers cards lower than kChartTop.
    const gfx::Rect cardBounds = card_->bounds();
    chartView_->setFrame({cardBounds.minX(), cardBounds.minY() + kChartTop, cardBounds.width(),
                          std::max(0.0, cardBounds.height() - kChartTop)});
}
