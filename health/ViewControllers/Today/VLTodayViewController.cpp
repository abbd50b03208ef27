/*
 * Keeps the month calendar, the week strip, the date label and three day lists on one date. A date
 * picked in the month or strip, restored from an activity or forced by a return to the foreground
 * goes through showDate, which moves the lists first, then the rest, and records the change. A
 * swipe ends in didFinishAnimating instead, which rotates the lists itself because the pager has
 * already moved. didCreate has to run before the other methods, since it makes the objects they
 * use; the palette exists only from viewDidLoad on. left_ and right_ are places on screen, and
 * isRTL_ decides which holds the earlier day.
 */
#include "ViewControllers/Today/VLTodayViewController.h"

#include <cmath>
#include <map>

#include "VLProfile.h"
#include "VLSelectedTimeScopeController.h"
#include "VLTabBarIcons.h"
#include "VLUserActivityManager.h"
#include "ViewControllers/Detail/VLDisplayTypeDetailViewController.h"
#include "ViewControllers/HealthData/VLHeartRoomViewController.h"
#include "ViewControllers/Today/VLTodayPaletteView.h"
#include "base/Calendar.h"
#include "base/Date.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "healthui/PVCalendarAdditions.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVNavigationController.h"
#include "ui/app/Application.h"
#include "ui/controls/NavigationBarPalette.h"
#include "ui/controls/TabBarItem.h"
#include "ui/gestures/GestureRecognizer.h"
#include "ui/lists/TableView.h"
#include "ui/views/View.h"
#include "ui/views/ViewTransition.h"

namespace {

// This category or the display type below is enough on its own to open the heart room instead of
// the general detail screen.
constexpr int64_t HeartCategoryIdentifier = 11;
constexpr int64_t HeartRateDisplayTypeIdentifier = 6;
constexpr int64_t DayTimeScope = 3;
constexpr int64_t LargestTimeScope = 4;

// Dates from outside count only when the calendar can hold them (years 1 to
// 9999): beyond that the calendar's arithmetic has no answer.
bool calendarCanHold(double seconds) {
    constexpr double earliest = -63113904000.0;  // 0001-01-01
    constexpr double latest = 252423993600.0;    // 9999-12-31
    // Both ends are accepted; NaN and the infinities are turned away before the range is compared.
    return std::isfinite(seconds) && seconds >= earliest && seconds <= latest;
}

// Reads a date stored either as a date or as a number of seconds since the reference date, the
// start of 2001. Both forms occur: recordDateChange writes the number, dayViewController writes
// the date itself. A value that is no dictionary, a missing key, another type or a date out of
// range gives nullopt, so callers have one case to handle.
std::optional<base::Date> activityDate(const base::Value& activity, const char* key) {
    const base::Value* value = activity.isDictionary() ? activity.find(key) : nullptr;
    if (!value)
        return std::nullopt;
    double seconds = 0;
    if (value->isDate())
        seconds = value->asDate().timeIntervalSinceReferenceDate();
    else if (value->isNumber())
        seconds = value->asDouble();
    else
        return std::nullopt;
    if (!calendarCanHold(seconds))
        return std::nullopt;
    return base::Date(seconds);
}

// Steps by calendar days, so a day of 23 or 25 hours at a clock change still counts as one. The
// fixed 86400 seconds per day is used only when the calendar gives no result.
base::Date addingDays(base::Date date, int64_t days) {
    return base::Calendar::current()
        .dateByAddingUnit(base::CalendarUnit::Day, days, date)
        .value_or(date.addingTimeInterval(static_cast<double>(days) * 86400.0));
}

// Ignores the time of day: 00:05 and 23:50 of one day match, while 23:50 and 00:05 of the next do
// not. Day lists are matched this way because their dates carry whatever time they were made with.
bool sameDay(base::Date a, base::Date b) {
    return base::Calendar::current().isDateInSameDayAsDate(a, b);
}

}  // namespace

VLTodayViewController::VLTodayViewController(std::shared_ptr<VLProfile> profile)
    : profile_(std::move(profile)) {}

// Builds the controllers here and not in the constructor, because the delegates are shared
// pointers to this object and a constructor runs before any shared_ptr owns it.
void VLTodayViewController::didCreate() {
    healthui::PVViewController::didCreate();
    const std::string title = base::localizedString("TODAY", "Tivoran-Localizable", "");
    setTitle(title);
    setTabBarItem(std::make_shared<ui::TabBarItem>(title, VLTabBarIconNamed("today"), 0));
    // One reading of the clock serves both the month and the first day list, so the two cannot
    // start on different days around midnight.
    const base::Date now = base::Date::now();

    month_ = base::make<VLTodayMonthViewController>(profile_, now);
    month_->setDelegate(base::sharedFrom<VLTodayMonthViewControllerDelegate>(this));

    pager_ = base::make<VLTodayDayPageViewController>();
    pager_->setDataSource(base::sharedFrom<ui::PageViewControllerDataSource>(this));
    pager_->setDelegate(base::sharedFrom<VLTodayDayPageViewControllerDelegate>(this));

    // Today only; the neighbours come with the first appearance.
    current_ = makeDayViewController(now);
    pager_->setViewControllers({current_}, ui::PageViewControllerNavigationDirection::Forward,
                               false);

    // The month is the root and the pager is pushed on it without animation, so both must exist by
    // now.
    navigation_ = base::make<healthui::PVNavigationController>(month_);
    navigation_->setDelegate(base::sharedFrom<ui::NavigationControllerDelegate>(this));
    navigation_->pushViewController(pager_, false);

    addChildViewController(navigation_);
    isRTL_ = healthui::PVUICalendarLocaleIsRightToLeft();
}

std::shared_ptr<VLTodayDayViewController> VLTodayViewController::makeDayViewController(
    base::Date date) {
    auto day = base::make<VLTodayDayViewController>(profile_, date);
    day->setDelegate(base::sharedFrom<VLTodayDayViewControllerDelegate>(this));
    return day;
}

std::shared_ptr<healthui::PVProfileBarButtonItem>
VLTodayViewController::commonProfileBarButtonItem() {
    return navigation_->commonProfileBarButtonItem();
}

ui::InterfaceOrientationMask VLTodayViewController::supportedInterfaceOrientations() const {
    return navigation_->supportedInterfaceOrientations();
}

// --- View ---------------------------------------------------------------------------------

void VLTodayViewController::loadView() {
    auto root = base::make<ui::View>();
    root->addSubview(navigation_->view());
    setView(root);
}

void VLTodayViewController::viewDidLoad() {
    healthui::PVViewController::viewDidLoad();
    const auto category = traitCollection().effectiveContentSizeCategory();
    // The width starts at 0 and the height is that of the expanded palette; viewWillLayoutSubviews
    // sets the real size once the bounds are known.
    palette_ =
        navigation_->paletteForEdge(ui::NavigationBarPalette::Edge::Bottom,
                                    {0, VLTodayPaletteView::preferredHeight(true, category)});
    paletteView_ = base::make<VLTodayPaletteView>(profile_->dateCache(), isRTL_);
    paletteView_->setClipsToBounds(true);
    paletteView_->todayPaletteScrollView()->setDelegate(
        base::sharedFrom<VLTodayPaletteScrollViewDelegate>(this));
    // The text comes from current_, which didCreate made, so the label matches the list already in
    // the pager. A date that cannot be formatted leaves the label empty.
    paletteView_->dateLabel()->setText(
        healthui::PVLocalizedStringForDateAndTemplateWithFormattingContext(current_->currentDate(),
                                                                           9, 2)
            .value_or(""));
    palette_->addSubview(paletteView_);

    navigation_->didMoveToParentViewController(shared_from_this());
    // The observer gets a weak pointer, so the notification center does not keep this controller
    // alive.
    std::weak_ptr<VLTodayViewController> weak =
        std::static_pointer_cast<VLTodayViewController>(shared_from_this());
    foregroundObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        ui::Application::WillEnterForegroundNotification, nullptr, nullptr,
        [weak](const base::Notification&) {
            // Coming back on a later day, or after browsing to another one, moves the tab to
            // today. If today is already shown nothing is touched, and no change is recorded.
            auto self = weak.lock();
            if (self && self->current_ &&
                !sameDay(base::Date::now(), self->current_->currentDate()))
                self->showDate(base::Date::now(), false, false, false);
        });
}

void VLTodayViewController::viewWillLayoutSubviews() {
    healthui::PVViewController::viewWillLayoutSubviews();
    navigation_->view()->setFrame(view()->bounds());
    // The height of 1e6 stands for no limit, so the fit is bound by the width alone.
    const gfx::Size fit = paletteView_->sizeThatFits({view()->bounds().width(), 1e6});
    paletteView_->setFrame({paletteView_->frame().origin, fit});
    // The palette follows its content's size at once; otherwise a layout pass inside a running
    // animation would animate the resize too.
    ui::View::performWithoutAnimation([&] {
        palette_->setFrame({palette_->frame().origin, paletteView_->frame().size}, false);
    });
    palette_->setPreferredContentInsets({paletteView_->frame().height(), 0, 0, 0});
}

void VLTodayViewController::viewWillAppear(bool animated) {
    healthui::PVViewController::viewWillAppear(animated);
    // True on the first appearance, as didCreate makes only the current list. Later appearances
    // keep the lists, and with them the day the user left.
    if (!left_ || !right_)
        loadDayViewControllersForDate(base::Date::now(), false);
}

void VLTodayViewController::viewDidAppear(bool animated) {
    healthui::PVViewController::viewDidAppear(animated);
    recordChange(base::Value::dictionary({{VLActivityTransitionBecomesVisibleKey, int64_t{1}}}));
}

// --- The three day lists -------------------------------------------------------------------

void VLTodayViewController::loadDayViewControllersForDate(base::Date date, bool animated) {
    // The neighbours swap sides in a right-to-left layout. For the 10th, left is the 9th and right
    // the 11th; right to left, left is the 11th and right the 9th.
    const base::Date leftDate = addingDays(date, isRTL_ ? 1 : -1);
    const base::Date rightDate = addingDays(date, isRTL_ ? -1 : 1);
    if (!current_)
        current_ = makeDayViewController(date);
    if (!left_)
        left_ = makeDayViewController(leftDate);
    if (!right_)
        right_ = makeDayViewController(rightDate);

    // Compares whole days. When the current list already shows the day, the method stops after
    // filling in missing neighbours, and the pager is left alone.
    const base::Calendar calendar = base::Calendar::current();
    const auto order = calendar.compareDate(current_->currentDate(), date, base::CalendarUnit::Day);
    if (order == std::strong_ordering::equal)
        return;
    // Moving to a later day runs forward, or in reverse when right to left. An animated move to an
    // earlier day flips this: from the 10th to the 7th is reverse in a left-to-right layout and
    // forward in a right-to-left one. Without animation the direction is not adjusted.
    auto direction = isRTL_ ? ui::PageViewControllerNavigationDirection::Reverse
                            : ui::PageViewControllerNavigationDirection::Forward;
    if (animated && order == std::strong_ordering::greater)
        direction = direction == ui::PageViewControllerNavigationDirection::Forward
                        ? ui::PageViewControllerNavigationDirection::Reverse
                        : ui::PageViewControllerNavigationDirection::Forward;

    const auto oldCurrent = current_;
    std::shared_ptr<VLTodayDayViewController> newLeft, newCurrent, newRight;
    std::vector<std::shared_ptr<VLTodayDayViewController>> spares;
    // Lists already on one of the wanted days keep their day and only change place. With 9, 10 and
    // 11 loaded and the 11th wanted, 10 becomes left, 11 becomes current, and 9 is a spare that
    // will show the 12th. A page fills at most one place, so none ends up in two.
    for (const auto& page : {left_, current_, right_}) {
        if (!newLeft && sameDay(page->currentDate(), leftDate))
            newLeft = page;
        else if (!newCurrent && sameDay(page->currentDate(), date))
            newCurrent = page;
        else if (!newRight && sameDay(page->currentDate(), rightDate))
            newRight = page;
        else
            spares.push_back(page);
    }
    // Removes and returns the first spare that is not the excepted page, or null when there is
    // none; with a null exception the first spare is taken.
    auto takeSpare = [&spares](const std::shared_ptr<VLTodayDayViewController>& except) {
        for (auto it = spares.begin(); it != spares.end(); ++it) {
            if (*it != except) {
                auto page = *it;
                spares.erase(it);
                return page;
            }
        }
        return std::shared_ptr<VLTodayDayViewController>();
    };
    if (!newCurrent) {
        // The old current page is still on screen and about to slide out, so it must not be given
        // the new date; another spare is used or a new list made. The chosen page gets its date at
        // once, since it has to be right when it slides in.
        newCurrent = takeSpare(oldCurrent);
        if (newCurrent)
            newCurrent->setCurrentDate(date);
        else
            newCurrent = makeDayViewController(date);
    }
    // Neighbours taken from the spares get their dates only after the transition, as one of them
    // may be the page sliding out. From the 10th to the 20th, the page of the 9th turns to the
    // 20th now, while those of the 10th and 11th turn to the 19th and 21st afterwards.
    std::vector<std::pair<std::shared_ptr<VLTodayDayViewController>, base::Date>> later;
    if (!newLeft) {
        newLeft = takeSpare(nullptr);
        if (newLeft)
            later.emplace_back(newLeft, leftDate);
        else
            newLeft = makeDayViewController(leftDate);
    }
    if (!newRight) {
        newRight = takeSpare(nullptr);
        if (newRight)
            later.emplace_back(newRight, rightDate);
        else
            newRight = makeDayViewController(rightDate);
    }
    // The places are updated before the pager is told, because the data source methods answer from
    // these members and would otherwise offer the old neighbours.
    left_ = newLeft;
    current_ = newCurrent;
    right_ = newRight;
    // The list of pending dates is captured by value, as the completion can run after this method
    // has returned.
    pager_->setViewControllers({current_}, direction, animated, [later](bool) {
        for (const auto& [page, day] : later)
            page->setCurrentDate(day);
    });
}

void VLTodayViewController::refreshPagerNeighbours() {
    // Setting the data source again makes the pager ask for the neighbours.
    pager_->setDataSource(base::sharedFrom<ui::PageViewControllerDataSource>(this));
}

void VLTodayViewController::showDate(base::Date date,
                                     bool animateLabel,
                                     bool animateMonth,
                                     bool animateDays) {
    // The lists go first: they decide what to reuse from current_, which still holds the day being
    // left.
    loadDayViewControllersForDate(date, animateDays);
    updateDateLabelTextWithDate(date, animateLabel);
    // This compares exact instants, not days, so another time on the same day still updates the
    // month; an identical date is skipped.
    if (month_->currentDate() != date)
        month_->setCurrentDate(date, animateMonth);
    // The strip is missing until the view has loaded. A date shown before that reaches the label
    // through current_ in viewDidLoad.
    if (paletteView_ && paletteView_->todayPaletteScrollView()->currentDate() != date)
        paletteView_->todayPaletteScrollView()->setCurrentDate(date);
    recordDateChange(date);
}

void VLTodayViewController::updateDateLabelTextWithDate(base::Date date, bool animated) {
    if (!paletteView_)
        return;
    auto label = paletteView_->dateLabel();
    const std::string text =
        healthui::PVLocalizedStringForDateAndTemplateWithFormattingContext(date, 9, 2).value_or("");
    if (animated)
        ui::transitionCrossDissolve(*label, 0.3, ui::ViewAnimationOptionCurveEaseInOut,
                                    [&] { label->setText(text); });
    else
        label->setText(text);
    // The new text can need a different width, so the palette has to lay its label out again.
    paletteView_->setNeedsLayout();
}

void VLTodayViewController::recordChange(base::Value dictionary) {
    profile_->userActivityManager()->changeActivityForResponder(
        base::sharedFrom<VLUserActivityResponder>(this), dictionary, std::nullopt, std::nullopt);
}

void VLTodayViewController::recordDateChange(base::Date date) {
    // The date is stored as a plain number of seconds, one of the two forms activityDate reads
    // back.
    recordChange(base::Value::dictionary(
        {{VLActivityChangeDateKey, date.timeIntervalSinceReferenceDate()}}));
}

// --- Paging --------------------------------------------------------------------------------

bool VLTodayViewController::pagerMirrors() const {
    // The toolkit's pager already puts the page after on the left in a
    // right-to-left layout; the right page must still show on the right.
    return pager_->isViewLoaded() && pager_->view()->effectiveUserInterfaceLayoutDirection() ==
                                         ui::UserInterfaceLayoutDirection::RightToLeft;
}

std::shared_ptr<ui::ViewController> VLTodayViewController::viewControllerBeforeViewController(
    ui::PageViewController&,
    const std::shared_ptr<ui::ViewController>& viewController) {
    // Only the current page has known neighbours. A request about another page gets null, which is
    // why the pager must ask again after each completed swipe.
    if (viewController != current_)
        return nullptr;
    // The left page normally comes before. When the pager mirrors its order the right page is
    // handed out here instead, so that it still appears on the right.
    return pagerMirrors() ? right_ : left_;
}

std::shared_ptr<ui::ViewController> VLTodayViewController::viewControllerAfterViewController(
    ui::PageViewController&,
    const std::shared_ptr<ui::ViewController>& viewController) {
    if (viewController != current_)
        return nullptr;
    return pagerMirrors() ? left_ : right_;
}

void VLTodayViewController::didFinishAnimating(
    ui::PageViewController& pageViewController,
    bool,
    const std::vector<std::shared_ptr<ui::ViewController>>&,
    bool transitionCompleted) {
    // A swipe that was let go and fell back leaves the same page on screen, so the lists, label
    // and activity stay as they are.
    if (!transitionCompleted)
        return;
    const auto shown = pageViewController.viewControllers();
    const auto page = shown.empty()
                          ? nullptr
                          : std::dynamic_pointer_cast<VLTodayDayViewController>(shown.front());
    // The page on the far side is reused for the next day. After a swipe right from 9, 10, 11 in a
    // left-to-right layout, 10 is left, 11 is current, and the list of the 9th moves to the right
    // with the 12th.
    if (page && page == right_) {
        // Worked out before the places are rotated, because right_ then stands for another page.
        const base::Date next = addingDays(right_->currentDate(), isRTL_ ? -1 : 1);
        auto recycled = left_;
        left_ = current_;
        current_ = page;
        right_ = recycled;
        right_->setCurrentDate(next);
    } else if (page && page == left_) {
        const base::Date previous = addingDays(left_->currentDate(), isRTL_ ? 1 : -1);
        auto recycled = right_;
        right_ = current_;
        current_ = page;
        left_ = recycled;
        left_->setCurrentDate(previous);
    }
    // The pager asked for the new page's neighbours before it told us.
    refreshPagerNeighbours();
    // showDate is not used here: the lists are already in place, and only the strip, label, month
    // and record still have to follow.
    const base::Date date = current_->currentDate();
    paletteView_->todayPaletteScrollView()->setCurrentDate(date);
    updateDateLabelTextWithDate(date, false);
    month_->setCurrentDate(date, false);
    recordDateChange(date);
}

// --- Month calendar and week strip -------------------------------------------------------------

void VLTodayViewController::monthViewControllerDidSelectDate(VLTodayMonthViewController&,
                                                             base::Date date) {
    // The day is set without animation before the pager is pushed, so the pager comes in already
    // showing it.
    showDate(date, false, false, false);
    if (navigation_->topViewController() == month_)
        navigation_->pushViewController(pager_, true);
}

void VLTodayViewController::didTapBackButtonForMonthViewController(VLTodayMonthViewController&) {
    navigation_->popViewControllerAnimated(true);
}

void VLTodayViewController::todayPaletteScrollViewDidSelectDate(VLTodayPaletteScrollView&,
                                                                base::Date date) {
    // The label fades and the lists slide, as both are in view with the strip; the month lies
    // beneath the pager and is set at once.
    showDate(date, true, false, true);
}

// A drag ends either here, after coasting, or in scrollViewDidEndDragging without coasting.
// Handling both reloads the weeks once the strip rests. Other scroll views are ignored.
void VLTodayViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    if (paletteView_ && &scrollView == paletteView_->todayPaletteScrollView().get())
        paletteView_->todayPaletteScrollView()->reloadWeeksIfNeeded();
}

void VLTodayViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView,
                                                     bool willDecelerate) {
    // If the strip will go on coasting, the reload waits for scrollViewDidEndDecelerating, so the
    // weeks do not change under a moving strip.
    if (!willDecelerate && paletteView_ &&
        &scrollView == paletteView_->todayPaletteScrollView().get())
        paletteView_->todayPaletteScrollView()->reloadWeeksIfNeeded();
}

// --- Pager appearance and navigation ---------------------------------------------------------

void VLTodayViewController::dayPageViewControllerViewWillAppear(VLTodayDayPageViewController&,
                                                                bool) {
    if (!palette_)
        return;
    // After a return from the month the palette is still attached and only needs pinning. After a
    // detail screen it was detached, so it is attached again.
    if (navigation_->existingPaletteForEdge(ui::NavigationBarPalette::Edge::Bottom) == palette_)
        palette_->setPinned(true);
    else
        navigation_->attachPalette(palette_, false);
}

void VLTodayViewController::dayPageViewControllerViewWillDisappear(VLTodayDayPageViewController&,
                                                                   bool) {
    // The flag tells the two ways of leaving the pager apart: a detail screen takes the palette
    // away, while the month keeps it in its collapsed form. It is cleared here so that the next
    // move to the month does not detach it.
    if (pushingDetailViewController_) {
        if (palette_)
            navigation_->detachPalette(palette_);
        pushingDetailViewController_ = false;
    }
}

void VLTodayViewController::dayPageViewControllerViewDidAppear(VLTodayDayPageViewController&,
                                                               bool) {
    // Neighbours made while the pager was still coming on screen.
    refreshPagerNeighbours();
    recordChange(base::Value::dictionary({{VLActivityTransitionBecomesVisibleKey, int64_t{1}}}));
}

bool VLTodayViewController::isMonthOrPager(const std::shared_ptr<ui::ViewController>& vc) const {
    return vc == month_ || vc == pager_;
}

void VLTodayViewController::willShowViewController(
    ui::NavigationController&,
    const std::shared_ptr<ui::ViewController>& viewController,
    bool animated) {
    // The custom transition resizes the palette as it goes; without one it
    // takes its size at once.
    if (!animated && isMonthOrPager(viewController))
        setPaletteExpanded(viewController == pager_);
}

void VLTodayViewController::didShowViewController(
    ui::NavigationController& navigationController,
    const std::shared_ptr<ui::ViewController>& viewController,
    bool) {
    // The swipe back is enabled only for screens other than the month and the pager.
    if (auto pop = navigationController.interactivePopGestureRecognizer())
        pop->setEnabled(!isMonthOrPager(viewController));
}

void VLTodayViewController::setPaletteExpanded(bool expanded) {
    if (!paletteView_)
        return;
    // The state changes before the measuring below, so that the size is the one for the new state.
    paletteView_->setExpanded(expanded);
    paletteView_->todayPaletteScrollView()->setAlpha(expanded ? 1 : 0);
    const gfx::Size fit = paletteView_->sizeThatFits({paletteView_->bounds().width(), 1e6});
    paletteView_->setFrame({paletteView_->frame().origin, fit});
    // Follows the surrounding context: inside the animation block of animateTransition the palette
    // resizes along with the fade, elsewhere only if animations are enabled.
    palette_->setFrame({palette_->frame().origin, paletteView_->frame().size},
                       ui::View::areAnimationsEnabled());
}

std::shared_ptr<ui::ViewControllerAnimatedTransitioning>
VLTodayViewController::animationControllerForOperation(
    ui::NavigationController&,
    ui::NavigationControllerOperation operation,
    const std::shared_ptr<ui::ViewController>& from,
    const std::shared_ptr<ui::ViewController>& to) {
    // Only moves between the month and the pager, in either direction, use this object's
    // cross-fade; a detail screen gets null here.
    const bool between = (from == month_ && to == pager_) || (from == pager_ && to == month_);
    if (between && operation != ui::NavigationControllerOperation::None)
        return base::sharedFrom<ui::ViewControllerAnimatedTransitioning>(this);
    return nullptr;
}

std::optional<ui::InterfaceOrientationMask> VLTodayViewController::supportedInterfaceOrientations(
    ui::NavigationController& navigationController) {
    auto top = navigationController.topViewController();
    // A display type's detail screen decides for itself; with any other screen on top, or none,
    // the stack is held to portrait.
    if (std::dynamic_pointer_cast<VLDisplayTypeDetailViewController>(top))
        return top->supportedInterfaceOrientations();
    return ui::InterfaceOrientationMaskPortrait;
}

double VLTodayViewController::transitionDuration(const ui::ContextTransitioningPtr&) {
    return 0.3;
}

void VLTodayViewController::animateTransition(const ui::ContextTransitioningPtr& context) {
    auto fromVC = context->viewControllerForKey(ui::TransitionContextViewControllerKey::From);
    auto toVC = context->viewControllerForKey(ui::TransitionContextViewControllerKey::To);
    auto container = context->containerView();
    auto fromView = fromVC ? fromVC->view() : nullptr;
    auto toView = toVC ? toVC->view() : nullptr;
    if (toView) {
        // The incoming view has its final frame and is transparent before it is added, so it fades
        // in where it will stay.
        toView->setFrame(context->finalFrameForViewController(*toVC));
        toView->setAlpha(0);
        container->addSubview(toView);
    }
    // Leaving the month means the pager is coming, which needs the full palette with the week
    // strip.
    const bool expand = fromVC == month_;
    ui::View::animate(
        transitionDuration(context),
        [this, fromView, toView, expand] {
            if (fromView)
                fromView->setAlpha(0);
            if (toView)
                toView->setAlpha(1);
            setPaletteExpanded(expand);
        },
        [context, fromView](bool) {
            const bool cancelled = context->transitionWasCancelled();
            // The outgoing view was faded to 0 and will be shown again on the way back, so its
            // opacity is restored once the transition has gone through.
            if (fromView && !cancelled)
                fromView->setAlpha(1);
            // The navigation controller counts the transition as running until this call, so it
            // has to be made in the cancelled case as well.
            context->completeTransition(!cancelled);
        });
}

// --- Screens of display types ----------------------------------------------------------------

std::shared_ptr<ui::ViewController> VLTodayViewController::detailViewControllerForDisplayType(
    const healthui::PVDisplayTypePtr& displayType,
    std::optional<base::Date> displayDate) {
    if (!displayType)
        return nullptr;
    if (displayType->categoryIdentifier() == HeartCategoryIdentifier ||
        displayType->displayTypeIdentifier() == HeartRateDisplayTypeIdentifier) {
        // Opening the heart room also changes the selected time scope held by the profile, so the
        // scope recorded afterwards is the day's.
        profile_->selectedTimeScopeController()->setSelectedTimeScope(DayTimeScope);
        auto room = base::make<VLHeartRoomViewController>(profile_, displayDate);
        room->setPreferredSelectedDisplayType(displayType);
        return room;
    }
    return vl_detailViewControllerWithProfile(displayType, profile_, displayDate);
}

void VLTodayViewController::dayViewController(VLTodayDayViewController&,
                                              const healthui::PVDisplayTypePtr& displayType) {
    // The day comes from the current list, whichever day controller reported the tap.
    const base::Date date = current_->currentDate();
    auto screen = detailViewControllerForDisplayType(displayType, date);
    if (!screen)
        return;
    // Set only once a screen exists and before the push, since the pager reads it as it
    // disappears. Set earlier, a tap without a screen would leave it on for the next move to the
    // month.
    pushingDetailViewController_ = true;
    navigation_->pushViewController(screen, true);
    // Recorded after the screen is made, because making a heart room changes the time scope that
    // is stored here.
    profile_->userActivityManager()->transitionActivityForResponder(
        base::sharedFrom<VLUserActivityResponder>(this), VLAsUserActivityResponder(screen),
        base::Value::dictionary(
            {{VLActivityTransitionToDisplayTypeKey, displayType->displayTypeIdentifier()},
             {VLActivityTransitionTimeScopeKey,
              profile_->selectedTimeScopeController()->selectedTimeScope()},
             {VLActivityTransitionDateKey, date}}));
}

void VLTodayViewController::testCurrentDayScrollPerformance(const std::string& name,
                                                            int64_t iterations,
                                                            double delta) {
    if (current_ && current_->tableView())
        current_->tableView()->performScrollTest(name, iterations, delta);
}

// --- User activities ---------------------------------------------------------------------------

std::vector<base::Value> VLTodayViewController::activitiesForLevelLocators(
    const std::vector<int64_t>&,
    size_t) {
    // One empty segment is returned whatever the locators are.
    return {base::Value::dictionary()};
}

void VLTodayViewController::applyChangeActivity(const base::Value& activity) {
    const auto date = activityDate(activity, VLActivityChangeDateKey);
    if (!date)
        return;
    showDate(*date, false, false, false);
    // Brings the pager forward only from the month; a detail screen on top stays there while the
    // day beneath it changes.
    if (navigation_->topViewController() == month_)
        navigation_->pushViewController(pager_, false);
}

std::shared_ptr<VLUserActivityResponder> VLTodayViewController::applyTransitionActivity(
    const base::Value& activity) {
    const auto identifier = VLIntegerForActivityKey(activity, VLActivityTransitionToDisplayTypeKey);
    const auto scope = VLIntegerForActivityKey(activity, VLActivityTransitionTimeScopeKey);
    const auto displayType =
        identifier ? profile_->displayTypeController()->displayTypeWithIdentifier(*identifier)
                   : nullptr;
    // Checked before anything is changed: an unknown display type, or a missing scope or one
    // outside 0 to 4, gives the empty responder. A scope of 5, for instance, neither alters the
    // selection nor pushes a screen.
    if (!displayType || !scope || *scope < 0 || *scope > LargestTimeScope)
        return VLEmptyUserActivityResponder::emptyUserActivityResponder();
    profile_->selectedTimeScopeController()->setSelectedTimeScope(*scope);
    const auto date = activityDate(activity, VLActivityTransitionDateKey);
    // Calls the general function directly, not detailViewControllerForDisplayType, whose heart
    // branch would replace the restored scope with the day's. A missing or unusable date is passed
    // on as nullopt and does not stop the screen from opening.
    auto screen = vl_detailViewControllerWithProfile(displayType, profile_, date);
    if (!screen)
        return VLEmptyUserActivityResponder::emptyUserActivityResponder();
    navigation_->pushViewController(screen, false);
    auto responder = VLAsUserActivityResponder(screen);
    base::Value transition = base::Value::dictionary(
        {{VLActivityTransitionToDisplayTypeKey, displayType->displayTypeIdentifier()},
         {VLActivityTransitionTimeScopeKey, *scope}});
    // The date is recorded only if the incoming activity had a usable one.
    if (date)
        transition.set(VLActivityTransitionDateKey, *date);
    profile_->userActivityManager()->transitionActivityForResponder(
        base::sharedFrom<VLUserActivityResponder>(this), responder, transition);
    return responder;
}

// --- The tab icon
// ----------------------------------------------------------------------------------

void VLTodayViewController::didTapTabBarIcon() {
    const auto top = navigation_->topViewController();
    const base::Date now = base::Date::now();
    if (top == month_) {
        // Over the month the icon works in two steps: the first tap brings the month to today, and
        // a tap with the month already on today opens the pager on it.
        if (base::Calendar::current().startOfDayForDate(month_->currentDate()) ==
            base::Calendar::current().startOfDayForDate(now)) {
            navigation_->pushViewController(pager_, true);
            showDate(now, false, false, true);
        } else {
            // The month stays on top, so only it moves here; the day lists keep their day until
            // the pager is opened.
            month_->setCurrentDate(now, true);
            recordDateChange(now);
        }
    } else if (top == pager_) {
        showDate(now, false, false, true);
    } else {
        // From a detail screen the tap only returns to the pager, with the day it was showing.
        navigation_->popToViewController(pager_, true);
    }
}
