#pragma once
// How often the night's sleep broke off, how long it lay awake and how
// long it took to fall asleep.

#include <cstdint>
#include <optional>

#include "ViewControllers/HealthData/Sleep/VLSleepDetailViewAnalysisDataSource.h"

class VLSleepDetailViewInterruptionsDataSource : public VLSleepDetailViewAnalysisDataSource {
  public:
    explicit VLSleepDetailViewInterruptionsDataSource(health::PVSleepAnalysis sleepAnalysis);

    // VLChartDetailViewDataSource:
    std::optional<VLSleepDetailSection> detailSectionForRow(int64_t row,
                                                            int64_t column) const override;
    VLSleepDetailSection mainSection() const override;
};
