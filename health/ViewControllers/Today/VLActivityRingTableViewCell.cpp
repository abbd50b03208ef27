/*
 * Shows activity on a card in two forms: rings with goal texts for the day scope, and a
 * three-segment chart with goal lines for other scopes. The chart source supplies both the
 * renderer and the newest summary. New sources, a new scope and date notices all lead to
 * updateTimeBasedUI, which refreshes the date range, data, goal lines and visibility in turn. Row
 * positions depend on the scope and the chart canvas, so each layout pass places the goal lines
 * again at its end. didCreate builds the subviews and must run before sources or a scope are set.
 */
#include "ViewControllers/Today/VLActivityRingTableViewCell.h"

#include <algorithm>
#include <cmath>

#include "Charts/VLActivitySummaryChartRenderer.h"
#include "Charts/VLChartPosition.h"
#include "Models/Data/VLPortraitActivitySummaryChartDataProvider.h"
#include "VLProfile.h"
#include "ViewControllers/Today/VLActivityCardImage.h"
#include "ViewControllers/Today/VLDashboardTableViewCell_Harrow.h"
#include "base/Calendar.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "gfx/ImageContext.h"
#include "health/PVHealthStore.h"
#include "healthui/PVActivityDisplayStrings.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVMetricColors.h"
#include "healthui/PVUIFonts.h"
#include "healthui/PVUIUtilities.h"
#include "healthui/PVUnitPreferenceController.h"
#include "ui/views/Screen.h"

namespace {

constexpr double kCornerRadius = 6;
// Height of the title strip. The chart starts this far below the card's top, and the goal-line
// sums count it twice: once for the chart's offset and once for the text space in each segment.
constexpr double kHeaderHeight = 33;
constexpr double kSegmentBottomInset = 6;
constexpr double kRingSide = 132;
constexpr double kSeparatorWidth = 110;
constexpr double kFade = 0.5;
// The scope that shows the rings; other values show the chart.
constexpr int64_t kDayScope = 3;
// Indexes rows_ and gives the order from top to bottom. The colours in setupSubviews and the goals
// in setGoalLinesForCurrentTimeScopeAnimated are listed in this same order.
enum RowIndex { Move = 0, Exercise = 1, Stand = 2 };

double screenScale() {
    const auto screen = ui::Screen::main();
    return screen ? screen->scale() : 1.0;
}

// Snaps to whole device pixels so edges stay sharp: at scale 2, 10.3 becomes 20.6, rounds to 21
// and comes back as 10.5.
double roundToPixels(double value) {
    const double scale = screenScale();
    return std::round(value * scale) / scale;
}

// The dotted pattern of the goal lines: a 2-pt dash in every 3 pt.
std::shared_ptr<gfx::Image> averageLineImageWithColor(const gfx::Color& color) {
    return gfx::ImageContext::render({3, 1}, screenScale(), false, [&](gfx::Context& c) {
        c.setFillColor(color);
        c.fillRect({0, 0, 2, 1});
    });
}

std::shared_ptr<ui::Label> makeLabel(const gfx::Color& color, double size) {
    auto label = std::make_shared<ui::Label>();
    label->setTextColor(color);
    label->setFont(gfx::Font::systemFont(size));
    return label;
}

// The label's last baseline on y, its left edge at x.
void placeAtBaseline(ui::Label& label, double x, double baseline) {
    // The huge limit lets the text take its natural size without wrapping.
    const gfx::Size size = label.sizeThatFits({1e6, 1e6});
    label.setFrame({x, 0, size.width, size.height});
    // The label has its size before the baseline offset is read. With a height of 20, an offset of
    // 5 and a baseline of 31, the top lands at 16 and the bottom at 36.
    label.setFrame({x, baseline - size.height + label.lastBaselineOffsetFromBottom(), size.width,
                    size.height});
}

}  // namespace

VLActivityRingTableViewCell::VLActivityRingTableViewCell(ui::TableViewCellStyle style,
                                                         std::string reuseIdentifier,
                                                         std::shared_ptr<VLProfile> profile)
    : ui::TableViewCell(style, std::move(reuseIdentifier)), profile_(std::move(profile)) {}

VLActivityRingTableViewCell::~VLActivityRingTableViewCell() = default;

// Registers the cell as observer and delegate here because shared_from_this() doesn't work inside
// a constructor.
void VLActivityRingTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(gfx::Color::clear());
    auto self = std::static_pointer_cast<VLActivityRingTableViewCell>(shared_from_this());
    dateCache_ = profile_->dateCache();
    if (dateCache_)
        dateCache_->addObserver(self);
    wheelchairCache_ = profile_->wheelchairUseCharacteristicCache();
    if (wheelchairCache_) {
        // Read before setupSubviews, which picks the wording of the stand title from this flag.
        isWheelchairUser_ = wheelchairCache_->isWheelchairUser();
        wheelchairCache_->addObserver(self);
    }
    setupSubviews();
}

void VLActivityRingTableViewCell::setupSubviews() {
    card_ = std::make_shared<ui::ImageView>(contentView()->bounds());
    card_->setOpaque(true);
    card_->setClipsToBounds(true);
    card_->setCornerRadius(kCornerRadius);
    card_->setBackgroundColor(gfx::Color::black());
    // The image stretches sideways but not vertically, so it is drawn for the cell's preferred
    // height.
    card_->setImage(VLActivityCardGradientWithHeight(preferredCellHeight()));
    contentView()->addSubview(card_);

    chartView_ = base::make<VLActivitySummaryChart>();
    chartView_->setDelegate(
        std::static_pointer_cast<VLActivityRingTableViewCell>(shared_from_this()));
    chartView_->setAnimationDuration(kFade);
    // The goal lines are placed by hand with these same two constants, so a change here has to go
    // through them.
    chartView_->setSegmentTopPadding(kHeaderHeight);
    chartView_->setSegmentBottomInset(kSegmentBottomInset);
    card_->addSubview(chartView_);
    noDataLabel_ = makeLabel(gfx::Color::white().withAlpha(0.5), 27);
    noDataLabel_->setText(
        base::localizedString("CHART_NO_DATA", "Tivoran-Localizable", std::string()));
    noDataLabel_->setHidden(true);
    // A child of the chart rather than of the card, so it fades with the chart and its frame is in
    // the chart's coordinates.
    chartView_->addSubview(noDataLabel_);

    titleLabel_ = std::make_shared<ui::Label>(healthui::PVLocalizedStringFromTable(
        "ACTIVITY_SUMMARY", healthui::PVVessraStringsTableName, ""));
    titleLabel_->setTextColor(gfx::Color::white());
    titleLabel_->setFont(healthui::pv_titleLabelFontScaledBy(1));
    card_->addSubview(titleLabel_);
    dateLabel_ = makeLabel(gfx::Color::systemGray(), 11);
    dateLabel_->setAdjustsFontSizeToFitWidth(true);
    card_->addSubview(dateLabel_);

    const healthui::PVMetricColors colors[3] = {healthui::PVMetricColors::energyColors(),
                                                healthui::PVMetricColors::briskColors(),
                                                healthui::PVMetricColors::sedentaryColors()};
    const auto dots = averageLineImageWithColor(gfx::Color::darkGray());
    for (int i = 0; i < 3; ++i) {
        Row& row = rows_[i];
        row.title = makeLabel(colors[i].nonGradientTextColor, 14);
        row.goal = makeLabel(gfx::Color::white(), 14);
        row.separator = std::make_shared<ui::View>();
        // The first separator is the solid rule below the header; the other two are dotted.
        if (i == Move)
            row.separator->setBackgroundColor(gfx::Color::systemGray());
        else
            row.separator->setBackgroundPatternImage(dots);
        row.goalLine = std::make_shared<ui::View>();
        row.goalLine->setBackgroundPatternImage(dots);
        // Stays hidden until setGoalLinesForCurrentTimeScopeAnimated has computed a position for
        // it.
        row.goalLine->setHidden(true);
        row.goalLineLabel = makeLabel(gfx::Color::systemGray().withAlpha(0.8), 11);
        row.goalLineLabel->setHidden(true);
        for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
                 row.title, row.goal, row.separator, row.goalLine, row.goalLineLabel})
            card_->addSubview(view);
    }
    rows_[Move].title->setText(healthui::PVCorlithLocalizedString("MOVE"));
    rows_[Exercise].title->setText(healthui::PVCorlithLocalizedString("EXERCISE"));
    updateStandTitleLabel();
    setTextsForGoalLabels();
}

gfx::Size VLActivityRingTableViewCell::sizeThatFits(gfx::Size size) const {
    return {size.width, preferredCellHeight()};
}

// Turns the card's rectangle into the coordinates of the view that holds the cell. For a cell at
// (0, 200) with its card at (8, 4), the origin is (8, 204).
gfx::Rect VLActivityRingTableViewCell::tamprelFrame() const {
    const gfx::Rect card = card_->frame();
    return {frame().minX() + card.minX(), frame().minY() + card.minY(), card.width(),
            card.height()};
}

bool VLActivityRingTableViewCell::isLeftToRight() const {
    return effectiveUserInterfaceLayoutDirection() == ui::UserInterfaceLayoutDirection::LeftToRight;
}

// Null when there is no chart source, no provider or no summary yet; callers handle that as no
// data.
health::PVActivitySummaryPtr VLActivityRingTableViewCell::latestActivitySummary() const {
    const auto provider = chart_ ? chart_->activitySummaryProvider() : nullptr;
    return provider ? provider->latestActivitySummary() : nullptr;
}

// Sources and scope

void VLActivityRingTableViewCell::setPrimaryValueSource(
    std::shared_ptr<VLDashboardCellPrimaryValueSource> primary,
    std::shared_ptr<VLDashboardCellSecondaryValueSource> secondary,
    std::shared_ptr<VLDashboardCellChartSource> chart) {
    // Sources are compared by pointer, so passing the same three again causes no redraw.
    bool changed = false;
    if (primary != primary_) {
        primary_ = std::move(primary);
        changed = true;
    }
    if (secondary != secondary_) {
        secondary_ = std::move(secondary);
        changed = true;
    }
    if (chart != chart_) {
        chart_ = std::move(chart);
        // The new source reports to this cell. A late notice from a replaced source is turned away
        // in chartSourceDidUpdateHistoricalData.
        if (chart_)
            chart_->setChartSourceDelegate(
                std::static_pointer_cast<VLActivityRingTableViewCell>(shared_from_this()));
        changed = true;
    }
    if (changed) {
        updateUI();
        // The renderer has to be in place before updateTimeBasedUI, which may reload the chart.
        chartView_->setChartRenderer(chart_ ? chart_->activitySummaryRenderer() : nullptr);
        updateTimeBasedUI();
    }
    // The flag is cleared as it is used, so one locale change leads to one refresh here.
    if (chart_ && chart_->localeDidChange()) {
        chart_->setLocaleDidChange(false);
        updateTimeBasedUI();
    }
}

void VLActivityRingTableViewCell::setTimeScope(int64_t timeScope) {
    // Recorded even if the scope stays the same. Going from day to another scope sets it true, so
    // that update isn't animated; setting the same scope once more makes it false, and later
    // updates animate.
    previousTimeScopeIsDay_ = timeScope_ == kDayScope;
    if (timeScope == timeScope_)
        return;
    timeScope_ = timeScope;
    updateTimeBasedUI();
}

void VLActivityRingTableViewCell::updateTimeBasedUI() {
    const bool animated = !previousTimeScopeIsDay_;
    // Comes first because the axis below takes its limits from the start and end dates computed
    // here.
    if (secondary_ && dateCache_)
        secondary_->updateDateRangeWithDateCache(*dateCache_, timeScope_);
    if (timeScope_ == kDayScope) {
        // The ring view is made the first time the day scope is shown, so other methods check it
        // for null. It starts transparent to let updateUI fade it in.
        if (!ringView_) {
            ringView_ = base::make<healthui::PVActivityRingView>(card_->bounds());
            ringView_->setAlpha(0);
            ringView_->setRingInsetPercentage(0);
            ringView_->setHasTransparentBackground(true);
            ringView_->setBackgroundColor(gfx::Color::clear());
            card_->addSubview(ringView_);
        }
    } else {
        auto axis = VLDashboardTableViewCell_Harrow::timeAxisDescriptorForTimeScope(timeScope_);
        chartView_->setXAxisDescriptor(axis);
        if (axis && secondary_) {
            // The range is filled in before reloadData so the chart loads for the right dates.
            // Without a secondary source the axis keeps its own limits.
            axis->setMinValue(secondary_->startDate());
            axis->setMaxValue(secondary_->endDate());
        }
        chartView_->reloadData(animated);
    }
    updateActivityRingWithTodaySummaryAnimated(animated);
    setGoalLinesForCurrentTimeScopeAnimated(animated);
    updateUI();
    setNeedsLayout();
}

// Hides one view at once and fades the other in over half a second. Either pointer may be null, as
// the rings don't exist before the first day scope, and a view already at full alpha starts no new
// fade.
void VLActivityRingTableViewCell::updateUI() {
    const bool day = timeScope_ == kDayScope;
    std::shared_ptr<ui::View> shown = day ? std::static_pointer_cast<ui::View>(ringView_)
                                          : std::static_pointer_cast<ui::View>(chartView_);
    std::shared_ptr<ui::View> hidden = day ? std::static_pointer_cast<ui::View>(chartView_)
                                           : std::static_pointer_cast<ui::View>(ringView_);
    if (hidden)
        hidden->setAlpha(0);
    if (shown && shown->alpha() < 1)
        ui::View::animate(kFade, [shown] { shown->setAlpha(1); });
    for (const auto& row : rows_)
        row.separator->setHidden(!day);
}

// Data

void VLActivityRingTableViewCell::setActivitySummary(health::PVActivitySummaryPtr summary,
                                                     bool animated) {
    // Null is accepted: the date label then shows the no-data text and the goal labels are built
    // from an empty summary.
    activitySummary_ = std::move(summary);
    if (ringView_)
        ringView_->setActivitySummary(activitySummary_, animated);
    dateLabel_->setText(activitySummaryDateText().value_or(healthui::PVLocalizedNoDataString()));
    setTextsForGoalLabels();
    // The new texts have other widths, so the rows and the date label must be placed again.
    setNeedsLayout();
}

void VLActivityRingTableViewCell::updateActivityRingWithTodaySummaryAnimated(bool animated) {
    // The provider's newest daily summary: its day-scope list holds hours.
    setActivitySummary(latestActivitySummary(), animated);
}

std::optional<std::string> VLActivityRingTableViewCell::activitySummaryDateText() const {
    if (!activitySummary_ || !dateCache_)
        return std::nullopt;
    // Prefers the moment of creation and falls back to the summary's calendar day. With neither
    // there is no text, and the caller puts in its own.
    std::optional<base::Date> date = activitySummary_->creationDate();
    if (!date)
        if (const auto components = activitySummary_->_gregorianDateComponents())
            date = base::Calendar(base::Calendar::kGregorian).dateFromComponents(*components);
    if (!date)
        return std::nullopt;
    return healthui::PVLastUpdatedText(*date, *dateCache_);
}

void VLActivityRingTableViewCell::setTextsForGoalLabels() {
    // Stands in for a missing summary, so the formatters below produce their text for absent
    // values and no label keeps an old figure.
    const health::PVActivitySummary empty;
    const health::PVActivitySummary& s = activitySummary_ ? *activitySummary_ : empty;
    rows_[Move].goal->setText(healthui::PVLocalizedDisplayStringForEnergyBurned(
        s.activeEnergyBurned(), s.activeEnergyBurnedGoal(), *profile_->displayTypeController(),
        *profile_->unitController()));
    rows_[Exercise].goal->setText(healthui::PVLocalizedDisplayStringForQuenvarExerciseTime(
        s.quenvarExerciseTime(), s.quenvarExerciseTimeGoal()));
    rows_[Stand].goal->setText(healthui::PVLocalizedDisplayStringForQuenvarStandHours(
        s.quenvarStandHours(), s.quenvarStandHoursGoal()));
}

void VLActivityRingTableViewCell::setIsWheelchairUser(bool wheelchairUser) {
    if (wheelchairUser == isWheelchairUser_)
        return;
    isWheelchairUser_ = wheelchairUser;
    updateStandTitleLabel();
    setNeedsLayout();
}

void VLActivityRingTableViewCell::updateStandTitleLabel() {
    // The suffix selects the string variant that fits the wheelchair setting, which is why this
    // title is set apart from the other two.
    rows_[Stand].title->setText(healthui::PVCorlithLocalizedString(
        "STAND_CHART_TITLE" +
        health::PVHealthStore::localizationStringSuffixForWheelchairUser(isWheelchairUser_)));
}

// Notices

void VLActivityRingTableViewCell::chartSourceDidUpdateHistoricalData(
    VLDashboardCellChartSource& source) {
    // A source that has been replaced may still report; its data no longer belongs on this card.
    if (&source != chart_.get())
        return;
    chartView_->reloadData(true);
    updateActivityRingWithTodaySummaryAnimated(true);
    // Comes last because the lines depend on the newest summary and on the value ranges of the
    // renderer.
    setGoalLinesForCurrentTimeScopeAnimated(true);
}

void VLActivityRingTableViewCell::activitySummaryChartDidToggleNoDataVisibility(
    VLActivitySummaryChart&,
    bool visible) {
    // Must precede the goal-line call, which reads this label's hidden state and shows no lines
    // while the label is visible.
    noDataLabel_->setHidden(!visible);
    setGoalLinesForCurrentTimeScopeAnimated(false);
    if (visible)
        layoutNoDataLabel();
}

void VLActivityRingTableViewCell::dateCacheDidUpdate(healthui::PVDateCache&, const std::string&) {
    // The range of dates follows from the date cache, so the axis and data are refreshed along
    // with the date text.
    updateTimeBasedUI();
}

void VLActivityRingTableViewCell::wheelchairUseCharacteristicCache(
    health::PVWheelchairUseCharacteristicCache& cache,
    bool) {
    setIsWheelchairUser(cache.isWheelchairUser());
}

// Layout

double VLActivityRingTableViewCell::segmentHeight() const {
    // The canvas is shared by three segments. A canvas 200 high at scale 2 gives 66.5 each, not
    // 66.67, so the rows start on whole pixels.
    return roundToPixels(chartView_->chartCanvas()->frame().height() / 3);
}

// Places a row's title and goal text. In the day scope the goal sits 18 below the title on the
// same side; otherwise it shares the title's line at the opposite edge. Both swap sides in
// right-to-left layouts.
void VLActivityRingTableViewCell::layoutRow(Row& row,
                                            double originY,
                                            double width,
                                            bool isDayTimeScope) {
    const bool ltr = isLeftToRight();
    const double titleBaseline = originY + (isDayTimeScope ? 31 : 17);
    // Placed at x 0 first to learn the width, which the right-to-left position needs.
    placeAtBaseline(*row.title, 0, titleBaseline);
    row.title->setFrame({ltr ? 12 : width - 12 - row.title->frame().width(),
                         row.title->frame().minY(), row.title->frame().width(),
                         row.title->frame().height()});
    if (isDayTimeScope) {
        placeAtBaseline(*row.goal, 0, titleBaseline + 18);
        const double goalWidth = row.goal->frame().width();
        row.goal->setFrame({ltr ? 12 : width - 12 - goalWidth, row.goal->frame().minY(), goalWidth,
                            row.goal->frame().height()});
    } else {
        const gfx::Size size = row.goal->sizeThatFits({1e6, 1e6});
        row.goal->setFrame({ltr ? width - 12 - size.width : 12, row.title->frame().minY(),
                            size.width, size.height});
    }
}

void VLActivityRingTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const gfx::Rect b = bounds();
    // Side margins by mode: 8, 20 or 4. In mode 0 a cell 320 wide gets a card 304 wide. Another
    // mode gives -1, which leaves the card's frame as it is.
    const double inset = marginMode_ == 0 ? 8 : marginMode_ == 1 ? 20 : marginMode_ == 2 ? 4 : -1;
    if (inset >= 0)
        card_->setFrame({b.minX() + inset, b.minY() + 4, b.width() - 2 * inset, b.height() - 4});
    const gfx::Rect cardBounds = card_->bounds();
    const double width = cardBounds.width();
    const double pixel = healthui::PVUIOnePixel();
    const bool ltr = isLeftToRight();
    const bool day = timeScope_ == kDayScope;

    chartView_->setFrame({cardBounds.minX(), cardBounds.minY() + kHeaderHeight, width,
                          std::max(0.0, cardBounds.height() - kHeaderHeight)});
    // Brings the canvas frame up to date before segmentHeight divides it.
    chartView_->layoutIfNeeded();
    const double g = segmentHeight();

    rows_[Move].separator->setFrame({12, kHeaderHeight, width - 24, pixel});
    placeAtBaseline(*titleLabel_, 0, 23);
    const gfx::Rect title = titleLabel_->frame();
    titleLabel_->setFrame(
        {ltr ? 12 : width - 12 - title.width(), title.minY(), title.width(), title.height()});
    const gfx::Size date = dateLabel_->sizeThatFits({1e6, 1e6});
    // The 28 is a margin of 12 at each edge and a gap of 4. On a card 300 wide with a title of
    // 120, the date gets at most 152 and shrinks its font to fit.
    const double dateWidth = std::max(0.0, std::min(date.width, width - title.width() - 28));
    dateLabel_->setFrame({ltr ? width - 12 - dateWidth : 12, (kHeaderHeight - date.height) / 2,
                          dateWidth, date.height});

    // In the day scope each row starts 21 below the goal baseline of the one before: origin 38
    // puts the title baseline at 69, the goal at 87 and the next row at 108. For the chart,
    // segments of 100 give origins 33, 133 and 233.
    double origin = day ? 38 : kHeaderHeight;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            // Bottom edge less baseline offset is the goal's baseline, so the spacing doesn't
            // change with the font's descent.
            origin = day ? rows_[i - 1].goal->frame().maxY() -
                               rows_[i - 1].goal->lastBaselineOffsetFromBottom() + 21
                         : i * g + kHeaderHeight;
            rows_[i].separator->setFrame({12, origin, kSeparatorWidth, pixel});
        }
        layoutRow(rows_[i], origin, width, day);
    }
    if (ringView_)
        ringView_->setFrame({roundToPixels((width + 12 + kSeparatorWidth - kRingSide) / 2), 77,
                             kRingSide, kRingSide});
    // Needs the frame of the exercise title, so it runs after the rows are placed.
    if (!noDataLabel_->isHidden())
        layoutNoDataLabel();
    // Layout moves the canvas under the lines, so they follow at once without animation.
    setGoalLinesForCurrentTimeScopeAnimated(false);
}

void VLActivityRingTableViewCell::layoutNoDataLabel() {
    const gfx::Rect canvas = chartView_->chartCanvas()->frame();
    const auto fit = [&] {
        const gfx::Size size = noDataLabel_->sizeThatFits({1e6, 1e6});
        noDataLabel_->setFrame({canvas.midX() - size.width / 2, canvas.midY() - size.height / 2,
                                size.width, size.height});
    };
    fit();
    // Shrink until clear of the exercise title beside it.
    const gfx::Rect title = rows_[Exercise].title->frame();
    const auto overlaps = [&] {
        const gfx::Rect label = noDataLabel_->frame();
        // The label's frame is relative to the chart and the title's to the card, so the chart's
        // origin is added before they are compared.
        const double top = label.minY() + chartView_->frame().minY();
        const double left = label.minX() + chartView_->frame().minX();
        return left < title.maxX() && left + label.width() > title.minX() && top < title.maxY() &&
               top + label.height() > title.minY();
    };
    // The lower limit ends the loop even if the two can't be separated. From 27 points that is at
    // most 52 steps of half a point.
    while (overlaps() && noDataLabel_->font().pointSize() > 1) {
        noDataLabel_->setFont(
            noDataLabel_->font().withSize(noDataLabel_->font().pointSize() - 0.5));
        // The frame must follow the smaller font, or the next overlap test would measure the old
        // size.
        fit();
    }
}

void VLActivityRingTableViewCell::setGoalLinesForCurrentTimeScopeAnimated(bool animated) {
    const auto summary = latestActivitySummary();
    const auto renderer = chart_ ? chart_->activitySummaryRenderer() : nullptr;
    // Lines need a chart scope, a summary, visible data and a renderer that has loaded it, since
    // the value ranges below come from that renderer. If one is absent, lines and labels are
    // hidden together.
    const bool show = timeScope_ != kDayScope && summary && noDataLabel_->isHidden() && renderer &&
                      renderer->dataGroupLoaded();
    if (!show) {
        for (auto& row : rows_) {
            row.goalLine->setHidden(true);
            row.goalLineLabel->setHidden(true);
        }
        return;
    }
    const double g = segmentHeight();
    const double dividerInset = chartView_->dividerInset();
    const double w = chartView_->chartCanvas()->frame().width() - 2 * dividerInset;
    // The drawing area of one segment, less the space for its text; the relative position of a
    // goal is scaled to this.
    const gfx::Size renderSize{w, g - kHeaderHeight};
    const double pixel = healthui::PVUIOnePixel();

    std::optional<health::PVUnit> energyUnit;
    if (const auto type = profile_->displayTypeController()->displayTypeWithIdentifier(8))
        energyUnit = profile_->unitController()->unitForDisplayType(*type);
    const auto kcal = health::PVUnit::kilocalorieUnit();
    struct Goal {
        std::optional<health::PVQuantity> quantity;
        health::PVUnit chartUnit;  // the renderer's bars are in this unit
        health::PVUnit shownUnit;
        std::optional<double> min, max;
    };
    const Goal goals[3] = {
        {summary->activeEnergyBurnedGoal(), kcal, energyUnit.value_or(kcal),
         renderer->minMoveValue(), renderer->maxMoveValue()},
        {summary->quenvarExerciseTimeGoal(), health::PVUnit::minuteUnit(),
         health::PVUnit::minuteUnit(), renderer->minExerciseValue(), renderer->maxExerciseValue()},
        {summary->quenvarStandHoursGoal(), health::PVUnit::countUnit(), health::PVUnit::countUnit(),
         renderer->minStandValue(), renderer->maxStandValue()},
    };
    struct Placed {
        bool shown = false;
        gfx::Rect line, label;
    };
    Placed placed[3];
    for (int i = 0; i < 3; ++i) {
        const Goal& goal = goals[i];
        // Checked before conversion, since a quantity can't be expressed in an incompatible unit.
        // Without a maximum there is no scale to place the line on. A skipped row stays hidden
        // while the others are shown.
        if (!goal.quantity || !goal.max || !goal.quantity->isCompatibleWithUnit(goal.chartUnit))
            continue;
        const double v = goal.quantity->doubleValueForUnit(goal.chartUnit);
        const double y = VLChartAbsoluteYPosition(
            VLChartRelativePositionForYPlaneValue(false, v, goal.min.value_or(0), *goal.max),
            renderSize);
        // Moves y from the segment's drawing area to the card. The fixed parts add up to 57, so
        // with y 20 and segments of 100 the second line lies at 177.
        const double lineY = y + kHeaderHeight - kSegmentBottomInset - 3 + i * g + kHeaderHeight;
        auto& label = *rows_[i].goalLineLabel;
        label.setText(healthui::PVIntegerFormatter().stringFromInt64(
            std::llround(goal.quantity->doubleValueForUnit(goal.shownUnit))));
        const gfx::Size size = label.sizeThatFits({1e6, 1e6});
        double labelY = lineY;
        // The number hangs below its line unless it would pass the chart's bottom. With segments
        // of 100 the limit is 333: a line at 325 with a label 13 high would reach 338, so the
        // label moves up to 312.
        if (labelY + size.height > 3 * g + kHeaderHeight)
            labelY = lineY - size.height;
        placed[i] = {true,
                     {dividerInset, lineY, w, pixel},
                     {w + dividerInset - size.width, labelY, size.width, size.height}};
    }
    // A line that hasn't been placed has no width, and animating it would make it grow out of the
    // corner. The first placement is therefore immediate.
    const bool animate = animated && rows_[Move].goalLine->frame().width() > 0;
    const auto apply = [this, placed] {
        for (int i = 0; i < 3; ++i) {
            if (!placed[i].shown)
                continue;
            rows_[i].goalLine->setFrame(placed[i].line);
            rows_[i].goalLineLabel->setFrame(placed[i].label);
        }
    };
    if (animate)
        ui::View::animate(kFade, apply);
    else
        apply();
    // Shown after the frames are set, so a line doesn't appear at its former place.
    for (int i = 0; i < 3; ++i) {
        rows_[i].goalLine->setHidden(!placed[i].shown);
        rows_[i].goalLineLabel->setHidden(!placed[i].shown);
    }
}
