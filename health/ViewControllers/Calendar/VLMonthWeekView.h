#pragma once
// A week row of the month calendar (with the month title where a month
// begins and a top border over the previous month's days) and of the Today
// week strip (neither). Holds one accessory view per day for screens that put
// something under each day.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "healthui/PVCalendarWeekView.h"

class VLMonthDayCell;

// Holds one day's accessory content; no behaviour of its own.
class VLMonthWeekViewAccessoryView : public ui::View {
  public:
    std::string className() const override { return "VLMonthWeekViewAccessoryView"; }
};

class VLMonthWeekView : public healthui::PVCalendarWeekView {
  public:
    VLMonthWeekView(std::shared_ptr<healthui::PVDateCache> dateCache,
                    bool displaysMonthTitle,
                    bool displaysTopBorderLine);
    void didCreate() override;

    std::string className() const override { return "VLMonthWeekView"; }

    bool displaysMonthTitle() const { return displaysMonthTitle_; }
    bool displaysTopBorderLine() const { return displaysTopBorderLine_; }
    const std::shared_ptr<ui::View>& topBorderLine() const { return topBorderLine_; }

    // The day cell of `date`; nullptr when the row does not hold it.
    std::shared_ptr<VLMonthDayCell> cellMatchingDate(base::Date date) const;
    void setTitleHighlighted(bool highlighted);

    // One per day cell, made on first use.
    const std::vector<std::shared_ptr<VLMonthWeekViewAccessoryView>>& accessoryViews();
    void clearAccessoryViews();
    bool accessoryContentsFetched() const { return accessoryContentsFetched_; }
    void setAccessoryContentsFetched(bool fetched) { accessoryContentsFetched_ = fetched; }

    // healthui::PVCalendarWeekView:
    void setMonthWeekStart(base::Date date) override;
    std::shared_ptr<healthui::PVCalendarDayCell> makeDayCell() override;
    std::shared_ptr<ui::View> makeMonthTitle() override;
    bool containsMonthTitle() const override;
    bool supportsRTL() const override { return true; }
    void selectedCalendarDay(healthui::PVCalendarDayCell& cell) override;

    // ui::View:
    void layoutSubviews() override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

  private:
    size_t firstColumnIndex() const;

    bool isRTL_ = false;
    bool displaysMonthTitle_;
    bool displaysTopBorderLine_;
    std::shared_ptr<ui::View> topBorderLine_;
    std::vector<std::shared_ptr<VLMonthWeekViewAccessoryView>> accessoryViews_;
    bool accessoryContentsFetched_ = false;
};
