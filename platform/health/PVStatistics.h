#pragma once
// The statistics of one quantity type over one span of time: the sum for
// cumulative types; the average, minimum and maximum for discrete ones; each
// overall and per source. A value made by the store's statistics queries; the
// setters are for them (and for callers that build statistics of their own).

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "base/Date.h"
#include "health/PVQuantity.h"
#include "health/PVQuantityType.h"
#include "health/PVSource.h"

namespace health {

// Options of statistics queries, numbered as the platform numbers them; combine with |.
enum PVStatisticsOptions : uint32_t {
    PVStatisticsOptionNone = 0,
    PVStatisticsOptionSeparateBySource = 1 << 0,
    PVStatisticsOptionDiscreteAverage = 1 << 1,
    PVStatisticsOptionDiscreteMin = 1 << 2,
    PVStatisticsOptionDiscreteMax = 1 << 3,
    PVStatisticsOptionCumulativeSum = 1 << 4,
    PVStatisticsOptionMostRecent = 1 << 5,
};

// How readings of several sources that overlap in time combine.
enum class PVStatisticsMergeStrategy : int64_t {
    // Overlapping readings of lower-priority sources are left out of sums.
    Deduplicate = 0,
    // Every reading counts.
    KeepAll = 1,
};

class PVStatistics {
  public:
    PVStatistics(PVQuantityTypePtr type, base::Date startDate, base::Date endDate);
    // The same, named as the platform's private initialiser.
    static PVStatistics initWithDataType(PVQuantityTypePtr type,
                                         base::Date startDate,
                                         base::Date endDate) {
        return PVStatistics(std::move(type), startDate, endDate);
    }

    const PVQuantityTypePtr& quantityType() const { return quantityType_; }
    const PVQuantityTypePtr& dataType() const { return quantityType_; }
    base::Date startDate() const { return startDate_; }
    base::Date endDate() const { return endDate_; }

    // Each is nullopt when not computed or when no sample fell in the span.
    const std::optional<PVQuantity>& sumQuantity() const { return sum_; }
    const std::optional<PVQuantity>& averageQuantity() const { return average_; }
    const std::optional<PVQuantity>& minimumQuantity() const { return minimum_; }
    const std::optional<PVQuantity>& maximumQuantity() const { return maximum_; }
    const std::optional<PVQuantity>& mostRecentQuantity() const { return mostRecent_; }
    // How many samples the statistics cover.
    int64_t dataCount() const { return dataCount_; }

    // With PVStatisticsOptionSeparateBySource: the sources that contributed, and
    // their own values (nullopt for a source that did not).
    std::vector<PVSource> sources() const;
    std::optional<PVQuantity> sumQuantityForSource(const PVSource& source) const;
    std::optional<PVQuantity> averageQuantityForSource(const PVSource& source) const;
    std::optional<PVQuantity> minimumQuantityForSource(const PVSource& source) const;
    std::optional<PVQuantity> maximumQuantityForSource(const PVSource& source) const;

    // Quantities of a unit that does not fit the type are a programming error.
    void setSumQuantity(std::optional<PVQuantity> quantity);
    void setAverageQuantity(std::optional<PVQuantity> quantity);
    void setMinimumQuantity(std::optional<PVQuantity> quantity);
    void setMaximumQuantity(std::optional<PVQuantity> quantity);
    void setMostRecentQuantity(std::optional<PVQuantity> quantity);
    void setDataCount(int64_t count) { dataCount_ = count; }

    struct SourceValues {
        std::optional<PVQuantity> sum, average, minimum, maximum;
    };
    void setValuesForSource(const PVSource& source, SourceValues values);

  private:
    void checkUnit(const std::optional<PVQuantity>& quantity) const;

    PVQuantityTypePtr quantityType_;
    base::Date startDate_;
    base::Date endDate_;
    std::optional<PVQuantity> sum_, average_, minimum_, maximum_, mostRecent_;
    int64_t dataCount_ = 0;
    std::map<PVSource, SourceValues> bySource_;
};

}  // namespace health
