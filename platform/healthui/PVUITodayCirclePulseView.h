#pragma once
// A brief swell of today's circle in a calendar, drawn over the day's cell:
// the circle with the day number grows and settles back, then reports.

#include <functional>
#include <memory>
#include <string>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "ui/text/Label.h"
#include "ui/views/View.h"

namespace healthui {

class PVUITodayCirclePulseView : public ui::View {
  public:
    PVUITodayCirclePulseView(const gfx::Rect& frame, double circleDiameter);
    void didCreate() override;

    std::string className() const override { return "PVUITodayCirclePulseView"; }

    // The day number drawn on the circle (the cell's).
    void setDayText(const std::string& text, const gfx::Font& font, const gfx::Color& textColor);
    void setCircleColor(const gfx::Color& color);

    // Grows and settles back (0.4 s in all); `completion` runs at the end.
    void pulse(std::function<void(bool finished)> completion);

    // ui::View:
    void layoutSubviews() override;

  private:
    double diameter_;
    std::shared_ptr<ui::View> circle_;
    std::shared_ptr<ui::Label> label_;
};

}  // namespace healthui
