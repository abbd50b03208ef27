#pragma once
// One day of a calendar week row: the day number over a circle that marks the
// selected (or pressed) day. The row gives it its date; subclasses choose
// colours and fonts and react to selection and presses. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "base/Date.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "ui/text/Label.h"
#include "ui/views/View.h"

namespace healthui {

class PVDateCache;

class PVCalendarDayCell : public ui::View {
  public:
    explicit PVCalendarDayCell(std::shared_ptr<PVDateCache> dateCache);
    void didCreate() override;

    std::string className() const override { return "PVCalendarDayCell"; }

    const std::shared_ptr<PVDateCache>& dateCache() const { return dateCache_; }
    std::optional<base::Date> date() const { return date_; }
    // The row gives the cell its day; subclasses restyle here (call the base first).
    virtual void updateWithDate(base::Date date, int64_t dayOfMonth);

    double dayDiameter() const { return dayDiameter_; }
    void setDayDiameter(double diameter);
    // The marking circle's side: the day diameter.
    double circleSize() const { return dayDiameter_; }

    // The day number's text, drawn in `textColor` with the cell's font.
    void updateDateTextForDayNumber(int64_t dayOfMonth, const gfx::Color& textColor);
    const std::shared_ptr<ui::Label>& dayLabel() const { return dayLabel_; }
    const std::shared_ptr<ui::View>& circleView() const { return circle_; }
    void setDayFont(const gfx::Font& font);

    // Whether the cell's date falls on today (of its date cache).
    bool representsToday() const;

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    // A finger went down on (true) or left (false) the cell.
    virtual void pressToTransition(bool pressed) { (void)pressed; }

    // Text sizes changed: every cell sets its day number again at the next layout.
    static void clearImageCache();

    // ui::View:
    void layoutSubviews() override;
    std::optional<std::string> dumpText() const override;

  private:
    std::shared_ptr<PVDateCache> dateCache_;
    std::optional<base::Date> date_;
    double dayDiameter_ = 35;
    bool selected_ = false;
    uint64_t cacheGeneration_ = 0;
    std::shared_ptr<ui::Label> dayLabel_;
    std::shared_ptr<ui::View> circle_;
};

}  // namespace healthui
