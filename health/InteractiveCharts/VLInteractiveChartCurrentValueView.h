#pragma once
// The header below a chart: a value line with labelled statistics of the
// visible range ("TOTAL 61,234 steps") and a date line naming the range; a
// no-data state; a reload deferred by 0.1 s while data may still come. Its
// data source is VLCurrentValueViewDataSource.

#include <cstdint>
#include <memory>
#include <string>

#include "InteractiveCharts/VLSelectedRangeData.h"
#include "ui/text/Label.h"
#include "ui/views/View.h"

namespace base {
class Timer;
}

class VLInteractiveChartCurrentValueView;

class VLInteractiveChartCurrentValueViewDataSource {
  public:
    virtual ~VLInteractiveChartCurrentValueViewDataSource() = default;
    virtual int64_t numberOfColumnsForCurrentValueView(VLInteractiveChartCurrentValueView&) = 0;
    virtual std::string dateStringForCurrentValueView(VLInteractiveChartCurrentValueView&) = 0;
    virtual VLSelectedRangeData selectedRangeDataForColumnAtIndex(int64_t index) = 0;
    virtual gfx::Color textColorForCurrentValueView(VLInteractiveChartCurrentValueView&) = 0;
};

class VLInteractiveChartCurrentValueView : public ui::View {
  public:
    static constexpr double kDeferredReloadDelay = 0.1;

    VLInteractiveChartCurrentValueView() = default;
    ~VLInteractiveChartCurrentValueView() override;
    void didCreate() override;
    std::string className() const override { return "VLInteractiveChartCurrentValueView"; }

    void setDataSource(std::weak_ptr<VLInteractiveChartCurrentValueViewDataSource> dataSource) {
        dataSource_ = std::move(dataSource);
    }
    void reloadData();
    void showNoDataStatus();
    // Reloads once 0.1 s from now; a later schedule or reload supersedes it.
    void scheduleDeferredDataReload();
    bool hasDeferredReload() const { return !deferredNoDataTimer_.expired(); }

    const std::shared_ptr<ui::Label>& valueLabel() const { return valueLabel_; }
    const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }
    // Font types: 0, 2, 3 the small semibold, 1 the large semibold.
    static gfx::Font fontForType(int64_t type);

    // View:
    void layoutSubviews() override;

  private:
    void updateWithNumberOfColumns(int64_t columns);
    void cancelDeferredReload();

    std::weak_ptr<VLInteractiveChartCurrentValueViewDataSource> dataSource_;
    std::shared_ptr<ui::Label> valueLabel_;
    std::shared_ptr<ui::Label> dateLabel_;
    std::weak_ptr<base::Timer> deferredNoDataTimer_;
};
