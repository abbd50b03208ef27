#pragma once
// How long the night's primary period was asleep and in bed against the
// schedule's goal, and when it began and ended.

#include <cstdint>
#include <optional>

#include "ViewControllers/HealthData/Sleep/VLSleepDetailViewAnalysisDataSource.h"

class VLSleepDetailViewDurationDataSource : public VLSleepDetailViewAnalysisDataSource {
  public:
    explicit VLSleepDetailViewDurationDataSource(health::PVSleepAnalysis sleepAnalysis);

    // VLChartDetailViewDataSource:
    int64_t numberOfRows() const override;
    int64_t numberOfColumnsForRow(int64_t row) const override;
    std::optional<VLSleepDetailSection> detailSectionForRow(int64_t row,
                                                            int64_t column) const override;
    VLSleepDetailSection mainSection() const override;
};
