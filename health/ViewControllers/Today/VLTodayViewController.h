/*
 * Declares one object that answers for all parts of the tab: it is delegate to the month, pager,
 * day lists, week strip and inner navigation stack, and also the pager's data source and the
 * animator between month and pager. Events from these parts therefore arrive in one place, and the
 * private methods bring the others into line. An owner creates it with a profile, lets didCreate
 * build the controllers, and only then uses the accessors. Activities come in through the two
 * apply methods, under the keys defined here.
 */
#pragma once
// The Today tab's root. Its own navigation stack holds the month calendar
// with the day pager on top, so the tab opens on a day and "back" leads to
// the month. The pager keeps three day lists (the shown day and its
// neighbours) and re-points them as the user pages. Under the bar a palette
// shows the weekday initials, a week strip and the day as text (collapsed to
// the initials over the month). It opens a display type's screen for a tapped
// row and records and restores the shown day and that screen as user
// activities.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VLUserActivityResponder.h"
#include "ViewControllers/Calendar/VLTodayMonthViewController.h"
#include "ViewControllers/Today/VLTodayDayPageViewController.h"
#include "ViewControllers/Today/VLTodayDayViewController.h"
#include "ViewControllers/Today/VLTodayPaletteScrollView.h"
#include "base/Bundle.h"
#include "base/ObserverToken.h"
#include "healthui/PVTabBarTapObserver.h"
#include "healthui/PVViewController.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/ViewControllerTransitioning.h"

namespace healthui {
class PVNavigationController;
class PVProfileBarButtonItem;
}  // namespace healthui
namespace ui {
class NavigationBarPalette;
}
class VLProfile;
class VLTodayPaletteView;

// Written with the integer 1 when the tab or the pager appears. An activity holding only this key
// carries no date, so applyChangeActivity ignores it.
inline constexpr const char* VLActivityTransitionBecomesVisibleKey =
    "kActivityTransitionBecomesVisibleKey";
// Holds the shown day as seconds since the reference date; a date value is accepted too when it is
// applied.
inline constexpr const char* VLActivityChangeDateKey = "kActivityChangeDateKey";
// Required in a transition: its integer has to match a display type known to the profile's display
// type controller, or no screen opens.
inline constexpr const char* VLActivityTransitionToDisplayTypeKey =
    "kActivityTransitionToDisplayTypeKey";
// Required along with the display type, as an integer from 0 to 4.
inline constexpr const char* VLActivityTransitionTimeScopeKey = "kActivityTransitionTimeScopeKey";
// Optional. Without it the display type's screen still opens, but with no given day.
inline constexpr const char* VLActivityTransitionDateKey = "kActivityTransitionDateKey";

// Instances have to be owned by a shared_ptr, because the object hands out shared and weak
// pointers to itself as delegate, data source, animator and responder.
class VLTodayViewController : public healthui::PVViewController,
                              public VLUserActivityResponder,
                              public VLTodayDayPageViewControllerDelegate,
                              public VLTodayDayViewControllerDelegate,
                              public VLTodayMonthViewControllerDelegate,
                              public VLTodayPaletteScrollViewDelegate,
                              public ui::NavigationControllerDelegate,
                              public ui::PageViewControllerDataSource,
                              public ui::ViewControllerAnimatedTransitioning,
                              public healthui::PVTabBarTapObserver {
  public:
    explicit VLTodayViewController(std::shared_ptr<VLProfile> profile);
    // Deleted because a controller made from a nib would have no profile, which didCreate and the
    // activity methods need.
    VLTodayViewController(std::optional<std::string> nibName,
                          std::optional<base::Bundle> bundle) = delete;
    // Runs before the view is loaded and makes the month, the pager, today's list and the
    // navigation stack.
    void didCreate() override;

    std::string className() const override { return "VLTodayViewController"; }

    const std::shared_ptr<VLProfile>& profile() const { return profile_; }
    const std::shared_ptr<healthui::PVNavigationController>& innerNavigationController() const {
        return navigation_;
    }
    const std::shared_ptr<VLTodayMonthViewController>& monthViewController() const {
        return month_;
    }
    const std::shared_ptr<VLTodayDayPageViewController>& dayPageViewController() const {
        return pager_;
    }
    // This and the containing palette are null until viewDidLoad has run.
    const std::shared_ptr<VLTodayPaletteView>& paletteView() const { return paletteView_; }
    const std::shared_ptr<ui::NavigationBarPalette>& containingPalette() const { return palette_; }
    // Taken from the inner navigation stack, so it must not be called before didCreate.
    std::shared_ptr<healthui::PVProfileBarButtonItem> commonProfileBarButtonItem();

    // Left and right are null until the tab first appears, while the current list is there from
    // didCreate on. In a right-to-left layout left is the later day.
    const std::shared_ptr<VLTodayDayViewController>& leftDayViewController() const { return left_; }
    const std::shared_ptr<VLTodayDayViewController>& currentDayViewController() const {
        return current_;
    }
    const std::shared_ptr<VLTodayDayViewController>& rightDayViewController() const {
        return right_;
    }
    // The three setters replace only the pointer. They do not set the new list's delegate or date,
    // nor tell the pager, so a caller has to keep the three days consecutive.
    void setLeftDayViewController(std::shared_ptr<VLTodayDayViewController> vc) {
        left_ = std::move(vc);
    }
    void setCurrentDayViewController(std::shared_ptr<VLTodayDayViewController> vc) {
        // The data source methods compare the page they are asked about with this pointer, so a
        // list that is not the one in the pager leaves it without neighbours.
        current_ = std::move(vc);
    }
    void setRightDayViewController(std::shared_ptr<VLTodayDayViewController> vc) {
        right_ = std::move(vc);
    }

    // The screen a row of the display type opens, for the day.
    std::shared_ptr<ui::ViewController> detailViewControllerForDisplayType(
        const healthui::PVDisplayTypePtr& displayType,
        std::optional<base::Date> displayDate);
    // The scroll performance test on the shown day's list.
    void testCurrentDayScrollPerformance(const std::string& name, int64_t iterations, double delta);

    // The breadcrumb segment of this level from the locators (the calendar slot first).
    static std::vector<base::Value> activitiesForLevelLocators(const std::vector<int64_t>& locators,
                                                               size_t start);

    // ui::ViewController:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    // Makes the neighbouring lists if either is missing, which is put off until the tab is really
    // shown.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    // VLUserActivityResponder:
    void applyChangeActivity(const base::Value& activity) override;
    // Returns the responder of the pushed screen, or the empty responder when the activity cannot
    // be applied.
    std::shared_ptr<VLUserActivityResponder> applyTransitionActivity(
        const base::Value& activity) override;

    // healthui::PVTabBarTapObserver:
    void didTapTabBarIcon() override;

    // VLTodayMonthViewControllerDelegate:
    void monthViewControllerDidSelectDate(VLTodayMonthViewController& picker,
                                          base::Date date) override;
    void didTapBackButtonForMonthViewController(VLTodayMonthViewController& picker) override;
    // VLTodayDayViewControllerDelegate:
    void dayViewController(VLTodayDayViewController& controller,
                           const healthui::PVDisplayTypePtr& displayType) override;
    // VLTodayPaletteScrollViewDelegate:
    void todayPaletteScrollViewDidSelectDate(VLTodayPaletteScrollView& strip,
                                             base::Date date) override;
    // This and scrollViewDidEndDragging concern the week strip alone; events from another scroll
    // view are dropped.
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    // VLTodayDayPageViewControllerDelegate:
    void dayPageViewControllerViewWillAppear(VLTodayDayPageViewController& pager,
                                             bool animated) override;
    void dayPageViewControllerViewWillDisappear(VLTodayDayPageViewController& pager,
                                                bool animated) override;
    void dayPageViewControllerViewDidAppear(VLTodayDayPageViewController& pager,
                                            bool animated) override;
    void didFinishAnimating(ui::PageViewController& pageViewController,
                            bool finished,
                            const std::vector<std::shared_ptr<ui::ViewController>>& previous,
                            bool transitionCompleted) override;
    // ui::PageViewControllerDataSource:
    std::shared_ptr<ui::ViewController> viewControllerBeforeViewController(
        ui::PageViewController& pageViewController,
        const std::shared_ptr<ui::ViewController>& viewController) override;
    std::shared_ptr<ui::ViewController> viewControllerAfterViewController(
        ui::PageViewController& pageViewController,
        const std::shared_ptr<ui::ViewController>& viewController) override;
    // ui::NavigationControllerDelegate:
    void willShowViewController(ui::NavigationController& navigationController,
                                const std::shared_ptr<ui::ViewController>& viewController,
                                bool animated) override;
    void didShowViewController(ui::NavigationController& navigationController,
                               const std::shared_ptr<ui::ViewController>& viewController,
                               bool animated) override;
    // Answers with this object for moves between month and pager, and with null for other pairs.
    std::shared_ptr<ui::ViewControllerAnimatedTransitioning> animationControllerForOperation(
        ui::NavigationController& navigationController,
        ui::NavigationControllerOperation operation,
        const std::shared_ptr<ui::ViewController>& fromViewController,
        const std::shared_ptr<ui::ViewController>& toViewController) override;
    std::optional<ui::InterfaceOrientationMask> supportedInterfaceOrientations(
        ui::NavigationController& navigationController) override;
    // ui::ViewControllerAnimatedTransitioning:
    double transitionDuration(const ui::ContextTransitioningPtr& context) override;
    void animateTransition(const ui::ContextTransitioningPtr& context) override;

  private:
    // Each new list gets this controller as its delegate, without which its row taps would open
    // nothing.
    std::shared_ptr<VLTodayDayViewController> makeDayViewController(base::Date date);
    // Leaves the label, month and strip alone; showDate is the call that moves everything
    // together.
    void loadDayViewControllersForDate(base::Date date, bool animated);
    void refreshPagerNeighbours();
    // False while the pager's view is not loaded, so the order asked for before then may be wrong;
    // the neighbours are asked for again when the pager appears.
    bool pagerMirrors() const;
    // The three flags choose separately what moves with animation. The change is recorded even if
    // the day was already shown.
    void showDate(base::Date date, bool animateLabel, bool animateMonth, bool animateDays);
    void updateDateLabelTextWithDate(base::Date date, bool animated);
    // Expanded is the pager's form with the week strip, collapsed the month's. Does nothing before
    // the view has loaded.
    void setPaletteExpanded(bool expanded);
    void recordChange(base::Value dictionary);
    void recordDateChange(base::Date date);
    bool isMonthOrPager(const std::shared_ptr<ui::ViewController>& vc) const;

    std::shared_ptr<VLProfile> profile_;
    std::shared_ptr<VLTodayMonthViewController> month_;
    std::shared_ptr<VLTodayDayPageViewController> pager_;
    std::shared_ptr<healthui::PVNavigationController> navigation_;
    // Read once in didCreate and fixed from then on. The lists, the palette view and the paging
    // all rely on the same value, so changing it later would put neighbours on the wrong side.
    bool isRTL_ = false;
    // Wraps paletteView_ and has to be kept at the same size; both are resized together.
    std::shared_ptr<ui::NavigationBarPalette> palette_;
    std::shared_ptr<VLTodayPaletteView> paletteView_;
    // The page in the pager, compared by pointer and not by date.
    std::shared_ptr<VLTodayDayViewController> current_;
    // True only between a row tap that opens a screen and the pager's disappearance, which reads
    // and clears it.
    bool pushingDetailViewController_ = false;
    std::shared_ptr<VLTodayDayViewController> right_;
    std::shared_ptr<VLTodayDayViewController> left_;
    // Made in viewDidLoad, so a return to the foreground before the view has loaded does not
    // change the day.
    std::shared_ptr<base::ObserverToken> foregroundObserver_;
};
