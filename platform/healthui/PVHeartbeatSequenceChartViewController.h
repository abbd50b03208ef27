#pragma once
// A chart of heartbeat recordings: beats per minute over the seconds from the
// start of each recording, one line per section and a marker per beat. Data
// sets pile up in the order added: the last two in full, the earlier ones
// faint behind them; the axes cover all of them. The view is at least the
// minimum height tall.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Date.h"
#include "gfx/Color.h"
#include "healthui/PVHeartbeatSequenceChartData.h"
#include "ui/controllers/ViewController.h"

namespace healthui {

class PVHeartbeatSequenceChartViewController : public ui::ViewController {
  public:
    struct Sequence {
        PVHeartbeatSequenceChartData data;
        gfx::Color color;
        double lineWidth = 1;
        double markerRadius = 0;
        int64_t dashStyle = 0;  // 0 solid, 1 dashed
        bool annotate = false;  // labels each section's first beat with its rate
    };

    PVHeartbeatSequenceChartViewController(double minimumHeight, base::Date startDate);
    std::string className() const override { return "PVHeartbeatSequenceChartViewController"; }

    double minimumHeight() const { return minimumHeight_; }
    base::Date startDate() const { return startDate_; }
    const std::vector<Sequence>& sequences() const { return sequences_; }

    void addSequenceData(PVHeartbeatSequenceChartData data,
                         gfx::Color color,
                         double lineWidth,
                         double markerRadius,
                         int64_t dashStyle,
                         bool annotate);

    // The ranges the axes show: 0 to the last beat's time, and the rates with
    // a margin, in steps of 10.
    struct Bounds {
        double maxTime = 60;
        double minRate = 40;
        double maxRate = 120;
        bool operator==(const Bounds&) const = default;
    };
    Bounds bounds() const;

    // ViewController:
    void loadView() override;

  private:
    double minimumHeight_;
    base::Date startDate_;
    std::vector<Sequence> sequences_;
};

}  // namespace healthui
