#pragma once
// The panel the sleep room shows: the night's total asleep (or in bed) and
// when its primary period began and ended, in the zone it was recorded in.
// Blank without nights.

#include <cstdint>
#include <optional>

#include "ViewControllers/HealthData/Sleep/VLSleepDetailViewAnalysisDataSource.h"

class VLSleepDetailViewSummaryDataSource : public VLSleepDetailViewAnalysisDataSource {
  public:
    explicit VLSleepDetailViewSummaryDataSource(health::PVSleepAnalysis sleepAnalysis);
    bool isBlank() const { return isBlank_; }

    // VLChartDetailViewDataSource:
    std::optional<VLSleepDetailSection> detailSectionForRow(int64_t row,
                                                            int64_t column) const override;
    VLSleepDetailSection mainSection() const override;

  private:
    bool isBlank_ = false;
};
