#pragma once
// The month calendar a chart opens from its date navigator: the Today month
// view with the month as the bar's title, Today and Done buttons, the
// weekday strip pinned under the bar, and a dot under every day that holds a
// sample of the chart's type (one limit-1 query per day shown).

#include <memory>
#include <optional>
#include <string>

#include "ViewControllers/Calendar/VLTodayMonthViewController.h"
#include "gfx/Color.h"
#include "health/PVObjectType.h"

class VLWeekdayHeaderPaletteView;
namespace ui {
class NavigationBarPalette;
}

class VLInteractiveChartsMonthViewController : public VLTodayMonthViewController {
  public:
    VLInteractiveChartsMonthViewController(std::shared_ptr<VLProfile> profile, base::Date date);
    void didCreate() override;
    std::string className() const override { return "VLInteractiveChartsMonthViewController"; }

    const health::PVObjectTypePtr& sampleType() const { return sampleType_; }
    void setSampleType(health::PVObjectTypePtr type) { sampleType_ = std::move(type); }
    const std::optional<gfx::Color>& sampleColor() const { return sampleColor_; }
    void setSampleColor(std::optional<gfx::Color> color) { sampleColor_ = color; }

    // Done: the delegate gets the calendar's current date (and dismisses it).
    void dismissViewController();
    void didTapTodayButton();

    // ui::ViewController:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

    // VLCalendarScrollViewControllerDelegate:
    bool providesAccessoryViews() const override { return true; }
    void calendarScrollViewControllerAccessoryViewForDate(
        VLCalendarScrollViewController& calendar,
        base::Date date,
        AccessoryViewCompletion completion) override;

  private:
    health::PVObjectTypePtr sampleType_;
    std::optional<gfx::Color> sampleColor_;
    std::shared_ptr<VLWeekdayHeaderPaletteView> weekdayStrip_;
    std::shared_ptr<ui::NavigationBarPalette> containingPalette_;
};

// The marker under a day: the day it marks and a 10-point dot in its middle.
class VLInteractiveChartsMonthViewControllerIndicatorView : public ui::View {
  public:
    VLInteractiveChartsMonthViewControllerIndicatorView(base::Date date, gfx::Color color);
    void didCreate() override;
    std::string className() const override {
        return "VLInteractiveChartsMonthViewControllerIndicatorView";
    }
    base::Date date() const { return date_; }
    const std::shared_ptr<ui::View>& dotView() const { return dot_; }

    void layoutSubviews() override;

  private:
    base::Date date_;
    gfx::Color color_;
    std::shared_ptr<ui::View> dot_;
};
