#pragma once
// Fits a y axis to the values it shows: a little room above the data, nice
// bounds on the axis's steps, zero as the floor for bars and sums, and default
// bounds (given as quantities, shown in the user's unit) when there is nothing
// to fit. A display type's rule is shared by its series at every scope, so a
// unit change reaches all of them at once.

#include <memory>
#include <optional>

#include "health/PVQuantity.h"
#include "health/PVUnit.h"

namespace healthui {

class PVNumericAxis;

class PVInteractiveChartsAxisScalingRule {
  public:
    virtual ~PVInteractiveChartsAxisScalingRule() = default;
    virtual bool respondsToSetUnit() const { return false; }
    virtual void setUnit(const health::PVUnit&) {}
};

class PVAxisScalingRule : public PVInteractiveChartsAxisScalingRule {
  public:
    struct Range {
        double minimum = 0;
        double maximum = 1;
        bool operator==(const Range&) const = default;
    };

    PVAxisScalingRule() = default;
    PVAxisScalingRule(std::optional<health::PVQuantity> defaultMinimum,
                      std::optional<health::PVQuantity> defaultMaximum,
                      bool startsAtZero);

    bool startsAtZero() const { return startsAtZero_; }
    void setStartsAtZero(bool zero) { startsAtZero_ = zero; }
    const std::optional<health::PVUnit>& unit() const { return unit_; }

    // The axis range for data from `minimum` to `maximum` (in the rule's unit);
    // none of them: the default bounds.
    virtual Range rangeForData(std::optional<double> minimum,
                               std::optional<double> maximum,
                               const PVNumericAxis& axis) const;

    // PVInteractiveChartsAxisScalingRule:
    bool respondsToSetUnit() const override { return true; }
    void setUnit(const health::PVUnit& unit) override { unit_ = unit; }

  private:
    std::optional<double> inUnit(const std::optional<health::PVQuantity>& quantity) const;

    std::optional<health::PVQuantity> defaultMinimum_;
    std::optional<health::PVQuantity> defaultMaximum_;
    bool startsAtZero_ = false;
    std::optional<health::PVUnit> unit_;
};

using PVAxisScalingRulePtr = std::shared_ptr<PVInteractiveChartsAxisScalingRule>;

}  // namespace healthui
