#pragma once
// The Today tab's week strip: three week rows side by side in a paging scroll
// view, the shown day's week in the middle with that day selected. A swipe
// moves a week (the row that fell off the far side is re-pointed), a tap
// picks a day; either is reported to the delegate.

#include <memory>
#include <optional>
#include <string>

#include "base/Date.h"
#include "healthui/PVCalendarWeekView.h"
#include "ui/lists/ScrollView.h"

namespace healthui {
class PVDateCache;
}
class VLMonthDayCell;
class VLMonthWeekView;
class VLTodayPaletteScrollView;

class VLTodayPaletteScrollViewDelegate : public ui::ScrollViewDelegate {
  public:
    virtual void todayPaletteScrollViewDidSelectDate(VLTodayPaletteScrollView& strip,
                                                     base::Date date) = 0;
};

class VLTodayPaletteScrollView : public ui::ScrollView,
                                 public healthui::PVCalendarWeekViewDelegate {
  public:
    static constexpr double PreferredHeight = 35;

    VLTodayPaletteScrollView(base::Date currentDate,
                             std::shared_ptr<healthui::PVDateCache> dateCache);
    void didCreate() override;

    std::string className() const override { return "VLTodayPaletteScrollView"; }

    base::Date currentDate() const { return currentDate_; }
    // Rebuilds the three weeks around the date, which becomes selected.
    void setCurrentDate(base::Date date);
    // After a swipe came to rest: rotates the weeks and selects the same weekday.
    void reloadWeeksIfNeeded();

    const std::shared_ptr<VLMonthWeekView>& scrollLeftWeekView() const { return left_; }
    const std::shared_ptr<VLMonthWeekView>& currentWeekView() const { return current_; }
    const std::shared_ptr<VLMonthWeekView>& scrollRightWeekView() const { return right_; }
    const std::shared_ptr<healthui::PVCalendarDayCell>& selectedCell() const {
        return selectedCell_;
    }

    static double preferredHeight() { return PreferredHeight; }

    // healthui::PVCalendarWeekViewDelegate:
    void week(healthui::PVCalendarWeekView& weekView, healthui::PVCalendarDayCell& cell) override;
    // ui::View:
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

  private:
    void loadWeeks();
    std::shared_ptr<VLMonthWeekView> makeWeekView();
    void placeWeeks();
    void centreOnCurrentWeek();

    base::Date currentDate_;
    std::shared_ptr<healthui::PVDateCache> dateCache_;
    bool isRTL_ = false;
    std::shared_ptr<VLMonthWeekView> left_;
    std::shared_ptr<VLMonthWeekView> current_;
    std::shared_ptr<VLMonthWeekView> right_;
    std::shared_ptr<healthui::PVCalendarDayCell> selectedCell_;
    gfx::Size laidOutSize_;
};
