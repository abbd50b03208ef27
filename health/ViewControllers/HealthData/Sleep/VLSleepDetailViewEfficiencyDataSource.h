#pragma once
// The share of the night's time in bed spent asleep, with both durations.

#include <cstdint>
#include <optional>

#include "ViewControllers/HealthData/Sleep/VLSleepDetailViewAnalysisDataSource.h"

class VLSleepDetailViewEfficiencyDataSource : public VLSleepDetailViewAnalysisDataSource {
  public:
    explicit VLSleepDetailViewEfficiencyDataSource(health::PVSleepAnalysis sleepAnalysis);

    // VLChartDetailViewDataSource:
    std::optional<VLSleepDetailSection> detailSectionForRow(int64_t row,
                                                            int64_t column) const override;
    VLSleepDetailSection mainSection() const override;
};
