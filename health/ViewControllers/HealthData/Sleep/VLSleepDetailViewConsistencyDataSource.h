#pragma once
// Whether the night kept the intended bedtime and wake time of the sleep
// schedule, and by how much it missed them.

#include <cstdint>
#include <optional>

#include "ViewControllers/HealthData/Sleep/VLSleepDetailViewAnalysisDataSource.h"

class VLSleepDetailViewConsistencyDataSource : public VLSleepDetailViewAnalysisDataSource {
  public:
    explicit VLSleepDetailViewConsistencyDataSource(health::PVSleepAnalysis sleepAnalysis);

    // VLChartDetailViewDataSource:
    std::optional<VLSleepDetailSection> detailSectionForRow(int64_t row,
                                                            int64_t column) const override;
    VLSleepDetailSection mainSection() const override;
};
