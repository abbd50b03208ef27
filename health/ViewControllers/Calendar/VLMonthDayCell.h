#pragma once
// A day of the month calendar and the week strip: the day number (today in
// the key colour, weekends grey) over a circle that shows pressed (light grey)
// and selected (black, or the key colour on today).

#include <memory>
#include <optional>
#include <string>

#include "healthui/PVCalendarDayCell.h"
#include "ui/views/TraitCollection.h"

class VLMonthDayCell : public healthui::PVCalendarDayCell {
  public:
    enum CircleState : int64_t { None = 0, Pressed = 1, Selected = 2 };

    explicit VLMonthDayCell(std::shared_ptr<healthui::PVDateCache> dateCache);
    void didCreate() override;

    std::string className() const override { return "VLMonthDayCell"; }

    // 16 points scaled as body text, up to the accessibility-large size.
    static double dayLabelFontSize(ui::ContentSizeCategory category);

    int64_t circleState() const { return circleState_; }
    int64_t dayOfWeek() const { return dayOfWeek_; }

    // healthui::PVCalendarDayCell:
    void updateWithDate(base::Date date, int64_t dayOfMonth) override;
    void setSelected(bool selected) override;
    void pressToTransition(bool pressed) override;

    // ui::View:
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

  private:
    void updateFontsAndCircle();
    void setCircleState(int64_t state);
    gfx::Color dayTextColor() const;

    int64_t circleState_ = None;
    int64_t dayOfWeek_ = 0;
    int64_t dayOfMonth_ = 0;
};
