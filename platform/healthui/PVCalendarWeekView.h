#pragma once
// One week of a calendar: seven day cells from a week start, and in the week
// where a month begins, optionally a month title. Subclasses pick the cell and
// title classes and lay them out; the row reports taps on a day to its
// delegate and tells a cell while a finger presses it. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Date.h"
#include "healthui/PVCalendarDayCell.h"
#include "ui/views/View.h"

namespace healthui {

class PVCalendarWeekView;
class PVDateCache;

class PVCalendarWeekViewDelegate {
  public:
    virtual ~PVCalendarWeekViewDelegate() = default;
    virtual void week(PVCalendarWeekView& weekView, PVCalendarDayCell& cell) = 0;
};

// A month title shows the month of the row's first-of-month day.
class PVCalendarMonthTitleFormatting {
  public:
    virtual ~PVCalendarMonthTitleFormatting() = default;
    virtual void setDate(base::Date date) = 0;
};

class PVCalendarWeekView : public ui::View {
  public:
    explicit PVCalendarWeekView(std::shared_ptr<PVDateCache> dateCache);
    // Makes the cells and the title through the class hooks.
    void didCreate() override;

    std::string className() const override { return "PVCalendarWeekView"; }

    const std::shared_ptr<PVDateCache>& dateCache() const { return dateCache_; }
    void setDelegate(std::weak_ptr<PVCalendarWeekViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<PVCalendarWeekViewDelegate> delegate() const { return delegate_.lock(); }

    // Points the row at the week starting `date` (a first weekday's midnight).
    virtual void setMonthWeekStart(base::Date date);
    std::optional<base::Date> monthWeekStart() const { return weekStart_; }
    std::optional<base::Date> previousWeekStartDate() const;
    std::optional<base::Date> nextWeekStartDate() const;
    bool containsDate(base::Date date) const;

    // In display order (right to left in a right-to-left row).
    const std::vector<std::shared_ptr<PVCalendarDayCell>>& dayCells() const { return cells_; }
    // The cell of the month's first day, when the row holds one.
    std::optional<size_t> firstDayOfMonthCellIndex() const { return firstOfMonthIndex_; }
    gfx::Rect frameForDayCell(const PVCalendarDayCell& cell) const { return cell.frame(); }
    const std::shared_ptr<ui::View>& monthTitleView() const { return monthTitle_; }
    // The height the row's cells and title take.
    double preferredHeight() const;
    // Gives every cell its day again (a new day, new text sizes).
    void reloadCells();

    double leadingMargin() const { return leadingMargin_; }
    void setLeadingMargin(double margin);
    double dateTopMargin() const { return dateTopMargin_; }
    void setDateTopMargin(double margin);
    double dateBottomMargin() const { return dateBottomMargin_; }
    void setDateBottomMargin(double margin);
    double monthTitleTopMargin() const { return monthTitleTopMargin_; }
    void setMonthTitleTopMargin(double margin);
    double monthTitleBottomMargin() const { return monthTitleBottomMargin_; }
    void setMonthTitleBottomMargin(double margin);
    double dateDiameter() const { return dateDiameter_; }
    void setDateDiameter(double diameter);

    // Hooks.
    virtual std::shared_ptr<PVCalendarDayCell> makeDayCell();
    // A view that adopts PVCalendarMonthTitleFormatting; nullptr for none.
    virtual std::shared_ptr<ui::View> makeMonthTitle() { return nullptr; }
    // Whether the row shows its month title (by default: it holds a month's first day).
    virtual bool containsMonthTitle() const;
    virtual bool supportsRTL() const { return false; }
    virtual void selectedCalendarDay(PVCalendarDayCell& cell);

    // ui::View:
    void layoutSubviews() override;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

  protected:
    bool isRightToLeftRow() const { return rightToLeft_; }

  private:
    std::shared_ptr<PVCalendarDayCell> cellAt(const ui::TouchSet& touches) const;
    void setPressedCell(std::shared_ptr<PVCalendarDayCell> cell);

    std::shared_ptr<PVDateCache> dateCache_;
    std::weak_ptr<PVCalendarWeekViewDelegate> delegate_;
    std::optional<base::Date> weekStart_;
    std::vector<std::shared_ptr<PVCalendarDayCell>> cells_;
    std::shared_ptr<ui::View> monthTitle_;
    std::optional<size_t> firstOfMonthIndex_;
    std::shared_ptr<PVCalendarDayCell> pressedCell_;
    bool rightToLeft_ = false;
    double leadingMargin_ = 0;
    double dateTopMargin_ = 0;
    double dateBottomMargin_ = 0;
    double monthTitleTopMargin_ = 0;
    double monthTitleBottomMargin_ = 0;
    double dateDiameter_ = 35;
};

}  // namespace healthui
