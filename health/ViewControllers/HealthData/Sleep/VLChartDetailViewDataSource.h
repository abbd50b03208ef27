#pragma once
// What fills a chart's detail panel: its main section, then rows of detail
// sections. A section inside the announced rows and columns always exists;
// none outside them.

#include <cstdint>
#include <optional>

#include "ViewControllers/HealthData/Sleep/VLSleepDetailSection.h"

class VLChartDetailViewDataSource {
  public:
    virtual ~VLChartDetailViewDataSource() = default;
    virtual int64_t numberOfRows() const = 0;
    virtual int64_t numberOfColumnsForRow(int64_t row) const = 0;
    virtual std::optional<VLSleepDetailSection> detailSectionForRow(int64_t row,
                                                                    int64_t column) const = 0;
    virtual VLSleepDetailSection mainSection() const = 0;
};
