#pragma once
// The heart room's chart with the context strip under it, and what the room
// asks of the chart: overlay a heart-rate context in a colour, colour the
// selection annotation. Until the interactive heart-rate chart takes its
// place, the chart part is a plain panel that names the visible period and
// shows the overlay's colour; the room's side does not change when it does.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/Date.h"
#include "gfx/Color.h"
#include "healthui/PVDisplayTypeContextView.h"
#include "healthui/PVUIMetricColors.h"
#include "healthui/PVValueRange.h"
#include "ui/controllers/ViewController.h"

namespace ui {
class Label;
}

// What the chart reports to its host: a change of time scope with the new
// visible period, and moves of the visible period (change context 2: the
// user finished scrolling).
class VLHeartRoomChartObserver {
  public:
    virtual ~VLHeartRoomChartObserver() = default;
    virtual void didUpdateFromDateZoom(int64_t fromTimeScope,
                                       int64_t toTimeScope,
                                       const healthui::PVDateRange& newVisibleRange) = 0;
    virtual void didUpdateVisibleValueRange(const healthui::PVDateRange& range,
                                            int64_t changeContext) = 0;
};

class VLHeartRoomChartViewController : public ui::ViewController {
  public:
    static constexpr double ChartMinimumHeight = 220;

    struct Overlay {
        int64_t context = 0;
        int64_t timeScope = 0;
        std::optional<base::Date> startDate, endDate;
        gfx::Color color;
    };

    // The chart opens at the day of `initialDate` (today without one) at
    // the time scope; once its view has loaded it reports that period as
    // its first zoom, as the interactive chart does.
    VLHeartRoomChartViewController(std::optional<base::Date> initialDate, int64_t timeScope);
    void didCreate() override;

    void addChartViewObserver(const std::shared_ptr<VLHeartRoomChartObserver>& observer) {
        observer_ = observer;
    }

    std::string className() const override { return "VLHeartRoomChartViewController"; }

    const std::shared_ptr<healthui::PVDisplayTypeContextView>& contextView() const {
        return contextView_;
    }
    double preferredHeight() const;

    // Replaces the overlay: contexts 1, 2 and 5 a heart-rate distribution,
    // 3 and 4 a reference value, 0 (and others) none.
    void overlayHeartRateContext(int64_t context,
                                 int64_t timeScope,
                                 std::optional<base::Date> startDate,
                                 std::optional<base::Date> endDate,
                                 const gfx::Color& overlayColor);
    const std::optional<Overlay>& overlay() const { return overlay_; }
    void setAnnotationMetricColors(const healthui::PVUIMetricColors& colors);
    const std::optional<healthui::PVUIMetricColors>& annotationMetricColors() const {
        return annotationColors_;
    }
    // The visible period's text on the panel.
    void setPeriodText(const std::string& text);

    // ui::ViewController:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

  private:
    std::optional<base::Date> initialDate_;
    int64_t timeScope_;
    std::weak_ptr<VLHeartRoomChartObserver> observer_;
    std::shared_ptr<ui::View> chartView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> periodLabel_;
    std::shared_ptr<ui::View> overlayBand_;
    std::shared_ptr<healthui::PVDisplayTypeContextView> contextView_;
    std::optional<Overlay> overlay_;
    std::optional<healthui::PVUIMetricColors> annotationColors_;
    std::string periodText_;
};
