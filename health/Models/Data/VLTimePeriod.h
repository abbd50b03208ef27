#pragma once
// A period of time with a start and an end date, either possibly missing, as
// the sleep list groups samples. Shared (copy() makes a new plain period with
// the same dates); equal to another period of its class with equal dates; a
// period with a missing date is equal only to itself.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "base/Date.h"
#include "health/PVSample.h"

// What a time period answers; VLTimePeriod is the plain one.
class VLTimePeriodProtocol {
  public:
    virtual ~VLTimePeriodProtocol() = default;
    virtual std::optional<base::Date> startDate() const = 0;
    virtual std::optional<base::Date> endDate() const = 0;
};

class VLTimePeriod : public VLTimePeriodProtocol {
  public:
    VLTimePeriod() = default;
    VLTimePeriod(std::optional<base::Date> startDate, std::optional<base::Date> endDate)
        : start_(startDate), end_(endDate) {}
    virtual ~VLTimePeriod() = default;

    // Always the plain class, whatever class asks.
    static std::shared_ptr<VLTimePeriod> timePeriodWithStartDate(std::optional<base::Date> start,
                                                                 std::optional<base::Date> end);
    static std::shared_ptr<VLTimePeriod> timePeriodWithSample(const health::PVSample& sample);

    std::optional<base::Date> startDate() const override { return start_; }
    std::optional<base::Date> endDate() const override { return end_; }
    void setStartDate(std::optional<base::Date> date) { start_ = date; }
    void setEndDate(std::optional<base::Date> date) { end_ = date; }

    // The other must be a VLTimePeriod (or of a subclass).
    bool isEqual(const VLTimePeriodProtocol& other) const;
    size_t hash() const;
    std::string description() const;
    std::shared_ptr<VLTimePeriod> copy() const;

  private:
    std::optional<base::Date> start_;
    std::optional<base::Date> end_;
};
