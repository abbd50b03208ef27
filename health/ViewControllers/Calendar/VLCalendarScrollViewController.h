#pragma once
// The endless month calendar: a scroll view with a fixed set of 32 week rows
// that are re-tiled around the area in view whenever scrolling comes near
// either end, so it never runs out and never makes rows while scrolling.
// Tapping a day selects it and reports it; the row under the middle of the
// screen is reported as the centred month. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Calendar.h"
#include "base/Date.h"
#include "healthui/PVCalendarWeekView.h"
#include "healthui/PVDateCache.h"
#include "healthui/PVViewController.h"
#include "ui/lists/ScrollView.h"

class VLCalendarScrollViewController;
class VLMonthDayCell;
class VLMonthWeekView;

class VLCalendarScrollViewControllerDelegate {
  public:
    using AccessoryViewCompletion = std::function<void(std::shared_ptr<ui::View> view)>;

    virtual ~VLCalendarScrollViewControllerDelegate() = default;
    virtual void calendarScrollViewControllerDidSelectDate(VLCalendarScrollViewController& calendar,
                                                           base::Date date) = 0;
    // weekStart: the week start of the row in the middle.
    virtual void calendarScrollViewControllerDidUpdateCenteredMonth(
        VLCalendarScrollViewController& calendar,
        base::Date weekStart) = 0;
    // Optional: a view under the day, handed to `completion` (now or later).
    virtual bool providesAccessoryViews() const { return false; }
    virtual void calendarScrollViewControllerAccessoryViewForDate(
        VLCalendarScrollViewController& calendar,
        base::Date date,
        AccessoryViewCompletion completion) {
        (void)calendar;
        (void)date;
        (void)completion;
    }
};

class VLCalendarScrollViewController : public healthui::PVViewController,
                                       public ui::ScrollViewDelegate,
                                       public healthui::PVCalendarWeekViewDelegate,
                                       public healthui::PVDateCacheObserver {
  public:
    static constexpr size_t NumberOfRows = 32;
    // Within this distance of an end the rows are re-tiled.
    static constexpr double RetileDistance = 150;

    explicit VLCalendarScrollViewController(std::optional<base::Date> selectedDate);
    ~VLCalendarScrollViewController() override;
    void didCreate() override;

    std::string className() const override { return "VLCalendarScrollViewController"; }

    std::shared_ptr<ui::ScrollView> scrollView() const;
    const std::vector<std::shared_ptr<VLMonthWeekView>>& weekViews() const { return weekViews_; }
    const std::shared_ptr<VLMonthDayCell>& selectedCell() const { return selectedCell_; }
    const std::shared_ptr<healthui::PVDateCache>& dateCache() const { return dateCache_; }
    const base::Calendar& calendar() const { return calendar_; }

    void scrollToDate(base::Date date, bool animateIfPossible);
    void scrollToToday();
    void updateVisibleAccessoryViews();

    std::shared_ptr<VLCalendarScrollViewControllerDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<VLCalendarScrollViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    double topInset() const { return topInset_; }
    void setTopInset(double inset) { topInset_ = inset; }

    // The row the tiling anchors on; nullptr when none.
    std::shared_ptr<VLMonthWeekView> currentlyCenteredVisibleWeek() const;

    // ui::ViewController:
    void loadView() override;
    void viewWillLayoutSubviews() override;
    void viewDidAppear(bool animated) override;

    // ui::ScrollViewDelegate:
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    // healthui::PVCalendarWeekViewDelegate:
    void week(healthui::PVCalendarWeekView& weekView, healthui::PVCalendarDayCell& cell) override;
    // healthui::PVDateCacheObserver:
    void dateCacheDidUpdate(healthui::PVDateCache& dateCache,
                            const std::string& notification) override;

  private:
    void createWeekViews();
    gfx::Point setWeekViewsToCenterDate(base::Date date, bool forceUpdate);
    base::Date startDateToTileWeekViews(base::Date date) const;
    gfx::Point centerPointToCenterDate(base::Date date) const;
    gfx::Rect visibleContentRect() const;
    std::optional<size_t> firstVisibleWeekIndex() const;
    std::shared_ptr<VLMonthWeekView> weekContaining(base::Date date) const;
    void highlightCurrentMonthTitle();
    void setSelectedCell(std::shared_ptr<VLMonthDayCell> cell);
    void selectCellForDate(base::Date date);
    void selectTodayCell();
    void pulseCircle();
    void reportCenteredMonth();

    base::Calendar calendar_;
    std::vector<std::shared_ptr<VLMonthWeekView>> weekViews_;
    bool needsInitialOffset_ = true;
    std::shared_ptr<healthui::PVDateCache> dateCache_;
    double topInset_ = 42.0;
    std::optional<base::Date> initiallyCenteredDate_;
    std::shared_ptr<VLMonthDayCell> selectedCell_;
    std::weak_ptr<VLCalendarScrollViewControllerDelegate> delegate_;
    bool retiling_ = false;
};
