/*
 * Sets up the bar buttons and weekday strip once the view loads, sizes the strip on each layout
 * pass, and answers the calendar's per-day requests for an accessory view from the health store. A
 * request picks a summary query or a sample query by the sample type; when the query finds
 * something, its handler moves to the main queue, makes an indicator view and passes it to the
 * completion. The type and colour are read at the time of the request, so they have to be set
 * before the calendar starts asking. A day with nothing to show gets no call to the completion.
 */
#include "InteractiveCharts/VLInteractiveChartsMonthViewController.h"

#include "VLProfile.h"
#include "ViewControllers/Today/VLWeekdayHeaderPaletteView.h"
#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "health/PVActivitySummaryQuery.h"
#include "health/PVObjectType.h"
#include "health/PVQuery.h"
#include "health/PVQueryExecutor.h"
#include "health/PVSampleQuery.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationBarPalette.h"
#include "ui/controls/NavigationItem.h"

namespace {

// Half of this is also the corner radius, which turns the square dot view into a circle.
constexpr double kDotSize = 10;

}  // namespace

VLInteractiveChartsMonthViewController::VLInteractiveChartsMonthViewController(
    std::shared_ptr<VLProfile> profile,
    base::Date date)
    : VLTodayMonthViewController(std::move(profile), date) {}

void VLInteractiveChartsMonthViewController::didCreate() {
    VLTodayMonthViewController::didCreate();
    // The month names the bar instead of a title at the leading edge.
    setTitleAlignment(1);
}

void VLInteractiveChartsMonthViewController::viewDidLoad() {
    VLTodayMonthViewController::viewDidLoad();
    // This controller's own navigation item holds the button, so the action refers back to the
    // controller weakly; a strong reference would make a cycle.
    navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Done,
        base::weakBlock(
            this, [](const auto& self, ui::BarButtonItem&) { self->dismissViewController(); })));
    navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        base::localizedString("TODAY", "Tivoran-Localizable", ""), ui::BarButtonItemStyle::Done,
        base::weakBlock(this,
                        [](const auto& self, ui::BarButtonItem&) { self->didTapTodayButton(); })));
    const bool rtl = traitCollection().isRightToLeft();
    weekdayStrip_ = base::make<VLWeekdayHeaderPaletteView>(gfx::Rect{}, rtl);
    // Outside a navigation controller the strip is made but not placed, and the palette stays
    // null, which the layout pass checks for.
    if (auto navigation = navigationController()) {
        const double height = VLWeekdayHeaderPaletteView::preferredHeight(
            traitCollection().effectiveContentSizeCategory());
        // The width is left at 0 here because the strip takes its real width from the palette's
        // bounds at layout.
        containingPalette_ =
            navigation->paletteForEdge(ui::NavigationBarPalette::Edge::Bottom, {0, height});
        containingPalette_->addSubview(weekdayStrip_);
        navigation->attachPalette(containingPalette_, true);
    }
}

void VLInteractiveChartsMonthViewController::viewWillLayoutSubviews() {
    VLTodayMonthViewController::viewWillLayoutSubviews();
    // The strip is made before the palette is fetched, so a palette that is set means the strip is
    // set too and needs no check of its own.
    if (!containingPalette_)
        return;
    // Asked for again on each pass, so that the strip follows a change of text size.
    const double height = VLWeekdayHeaderPaletteView::preferredHeight(
        traitCollection().effectiveContentSizeCategory());
    weekdayStrip_->setFrame({0, 0, containingPalette_->bounds().width(), height});
}

// Closes nothing itself: without a delegate, Done has no effect.
void VLInteractiveChartsMonthViewController::dismissViewController() {
    if (auto delegate = this->delegate())
        delegate->monthViewControllerDidSelectDate(*this, currentDate());
}

void VLInteractiveChartsMonthViewController::didTapTodayButton() {
    setCurrentDate(base::Date::now(), true);
}

void VLInteractiveChartsMonthViewController::calendarScrollViewControllerAccessoryViewForDate(
    VLCalendarScrollViewController&,
    base::Date date,
    AccessoryViewCompletion completion) {
    // Leaves without calling the completion, so the day stays unmarked.
    if (!sampleType_ || !profile() || !profile()->healthStore())
        return;
    const auto predicate =
        health::PVQuery::predicateForSamplesForDayFromDate(date, base::Calendar::current(), 0);
    // Settled now and copied into the handlers, so a later change of colour does not reach queries
    // already under way.
    const gfx::Color color = sampleColor_.value_or(gfx::Color::systemGray());
    // The handler keeps the month view and the completion until it has run.
    auto self = base::sharedFrom<VLInteractiveChartsMonthViewController>(this);
    if (sampleType_ == health::PVObjectType::activityCacheType()) {
        // Activity is kept as one summary a day, not as samples.
        const auto day =
            health::PVActivitySummaryDateComponentsFromDate(date, base::Calendar::current());
        auto query = std::make_shared<health::PVActivitySummaryQuery>(
            health::PVQuery::predicateForActivitySummaryWithDateComponents(day),
            [self, date, color, completion](
                const std::shared_ptr<health::PVActivitySummaryQuery>&,
                std::optional<std::vector<health::PVActivitySummaryPtr>> summaries,
                std::optional<base::Error>) {
                // A missing list and an empty one are treated alike: no dot.
                if (!summaries || summaries->empty())
                    return;
                // Views belong to the main thread, so both the making of the indicator and the
                // completion call are moved there.
                base::DispatchQueue::main()->async([self, date, color, completion] {
                    completion(base::make<VLInteractiveChartsMonthViewControllerIndicatorView>(
                        date, color));
                });
            });
        health::executeQuery(profile()->healthStore(), query);
        // Keeps an activity request from going on to the sample query below.
        return;
    }
    // One sample is enough to prove the day has data, hence the limit of 1 and no sort order.
    auto query = std::make_shared<health::PVSampleQuery>(
        sampleType_, health::StorePredicate(predicate), 1, std::vector<health::PVSortDescriptor>{},
        [self, date, color, completion](const std::shared_ptr<health::PVSampleQuery>&,
                                        health::PVSampleArray results, std::optional<base::Error>) {
            if (results.empty())
                return;
            base::DispatchQueue::main()->async([self, date, color, completion] {
                completion(
                    base::make<VLInteractiveChartsMonthViewControllerIndicatorView>(date, color));
            });
        });
    health::executeQuery(profile()->healthStore(), query);
}

// Only stores its values; didCreate makes the dot and needs the colour to be in place by then.
VLInteractiveChartsMonthViewControllerIndicatorView::
    VLInteractiveChartsMonthViewControllerIndicatorView(base::Date date, gfx::Color color)
    : date_(date), color_(color) {}

void VLInteractiveChartsMonthViewControllerIndicatorView::didCreate() {
    ui::View::didCreate();
    dot_ = base::make<ui::View>();
    dot_->setBackgroundColor(color_);
    dot_->setCornerRadius(kDotSize / 2);
    addSubview(dot_);
}

void VLInteractiveChartsMonthViewControllerIndicatorView::layoutSubviews() {
    ui::View::layoutSubviews();
    const gfx::Rect b = bounds();
    // Centred at a fixed size whatever the bounds: in a view 40 wide starting at 0, midX is 20 and
    // the dot spans 15 to 25.
    dot_->setFrame({b.midX() - kDotSize / 2, b.midY() - kDotSize / 2, kDotSize, kDotSize});
}
