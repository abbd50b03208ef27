#pragma once
// How hosts and subclasses follow an interactive chart: its scope changes,
// visible-range reports, the display types it configures per stack and the
// arrival of new data. Every callback is optional. The chart holds its
// observers weakly, through the wrapper below.

#include <cstdint>
#include <memory>
#include <vector>

#include "healthui/PVDisplayType.h"
#include "healthui/PVValueRange.h"

class VLInteractiveChartViewObserver {
  public:
    virtual ~VLInteractiveChartViewObserver() = default;

    virtual void didUpdateFromDateZoom(int64_t /*fromZoom*/,
                                       int64_t /*toZoom*/,
                                       const healthui::PVDateRange& /*newVisibleRange*/) {}
    virtual void didUpdateVisibleValueRange(const healthui::PVDateRange& /*range*/,
                                            int64_t /*changeContext*/) {}
    virtual void configureDisplayTypes(
        const std::vector<healthui::PVDisplayTypePtr>& /*displayTypes*/,
        int64_t /*timeScope*/,
        int64_t /*stackOffset*/) {}
    virtual void newDataArrivedWithValueRange(const healthui::PVDateRange& /*range*/) {}
};

// Never keeps its observer alive; reads none once the observer is gone.
class VLInteractiveChartWeakObserverWrapper {
  public:
    explicit VLInteractiveChartWeakObserverWrapper(
        const std::shared_ptr<VLInteractiveChartViewObserver>& observer)
        : observer_(observer) {}
    std::shared_ptr<VLInteractiveChartViewObserver> observer() const { return observer_.lock(); }

  private:
    std::weak_ptr<VLInteractiveChartViewObserver> observer_;
};
