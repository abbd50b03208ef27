#pragma once
// The date range of the stored data of every sample type, as one date-range
// query reports it, retried after errors (at most four attempts in a row).
// Every query it gives up on or replaces is stopped at the store, and the
// current one when the controller goes. Observers hear on the main queue.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "base/WeakSet.h"
#include "health/PVDateRangeQuery.h"
#include "health/PVObjectType.h"
#include "healthui/PVValueRange.h"

namespace health {
class PVHealthStore;
}

class VLSampleTypeDateRangeController;

class VLSampleTypeDateRangeControllerObserver {
  public:
    virtual ~VLSampleTypeDateRangeControllerObserver() = default;
    virtual void sampleTypeDateRangeControllerDidUpdateDateRanges(
        VLSampleTypeDateRangeController& controller,
        const std::map<int64_t, healthui::PVDateRange>& dateRanges) = 0;
};

class VLSampleTypeDateRangeController
    : public std::enable_shared_from_this<VLSampleTypeDateRangeController> {
  public:
    // Date ranges by data-type code.
    using DateRanges = std::map<int64_t, healthui::PVDateRange>;
    static constexpr int64_t kMaximumRetryCount = 3;

    explicit VLSampleTypeDateRangeController(std::shared_ptr<health::PVHealthStore> healthStore);
    // Starts the query.
    void didCreate();
    ~VLSampleTypeDateRangeController();

    // An empty range when the type has none or nothing was answered yet.
    healthui::PVDateRange dateRangeForSampleType(const health::PVObjectTypePtr& type) const;
    const std::optional<DateRanges>& dateRangesBySampleType() const { return dateRanges_; }

    void addObserver(const std::shared_ptr<VLSampleTypeDateRangeControllerObserver>& observer);
    void removeObserver(const std::shared_ptr<VLSampleTypeDateRangeControllerObserver>& observer) {
        observers_.remove(observer);
    }

    const std::shared_ptr<health::PVDateRangeQuery>& dateRangeQuery() const { return query_; }

  private:
    void startQuery(int64_t retryCount);
    void handleAnswer(const std::shared_ptr<health::PVDateRangeQuery>& query,
                      const std::optional<health::PVDateRangeQuery::DateRanges>& ranges,
                      const std::optional<base::Error>& error,
                      int64_t retryCount);

    std::shared_ptr<health::PVHealthStore> healthStore_;
    std::shared_ptr<health::PVDateRangeQuery> query_;
    base::WeakSet<VLSampleTypeDateRangeControllerObserver> observers_;
    std::optional<DateRanges> dateRanges_;
};
