#pragma once
// A y axis over numbers: the range it shows, where its ticks go and what they
// read. Ticks come from the label dimension when there is one, else from nice
// steps (1, 2, 2.5, 5 times a power of ten). Every series holds its own copy.

#include <memory>
#include <string>
#include <vector>

#include "healthui/PVAxisLabelDimension.h"
#include "healthui/PVAxisStyle.h"

namespace healthui {

class PVNumericAxis {
  public:
    struct Tick {
        double value = 0;
        std::string label;
    };

    PVNumericAxis() = default;
    virtual ~PVNumericAxis() = default;
    virtual std::shared_ptr<PVNumericAxis> copy() const {
        return std::make_shared<PVNumericAxis>(*this);
    }

    const PVAxisLabelDimensionPtr& labelDimension() const { return labelDimension_; }
    void setLabelDimension(PVAxisLabelDimensionPtr dimension) {
        labelDimension_ = std::move(dimension);
    }
    const PVAxisStyle& preferredStyle() const { return style_; }
    void setPreferredStyle(PVAxisStyle style) { style_ = std::move(style); }
    bool automaticallyFitData() const { return automaticallyFitData_; }
    void setAutomaticallyFitData(bool fit) { automaticallyFitData_ = fit; }
    double topVerticalLabelPadding() const { return topPadding_; }
    void setTopVerticalLabelPadding(double padding) { topPadding_ = padding; }
    double bottomVerticalLabelPadding() const { return bottomPadding_; }
    void setBottomVerticalLabelPadding(double padding) { bottomPadding_ = padding; }

    // The ticks inside [minimum, maximum], about `count` of them.
    virtual std::vector<Tick> ticksForRange(double minimum, double maximum, int count = 4) const;
    // The step the ticks of the range use.
    double stepForRange(double minimum, double maximum, int count = 4) const;
    std::string labelForValue(double value) const;

    // The smallest step of the 1, 2, 2.5, 5 series strictly larger than `step`.
    static double niceStepLargerThan(double step);

  private:
    PVAxisLabelDimensionPtr labelDimension_;
    PVAxisStyle style_;
    bool automaticallyFitData_ = true;
    double topPadding_ = 0;
    double bottomPadding_ = 0;
};

// An axis that marks only zero (the rows of horizontal series have no scale),
// written as its zero label when it has one ("0 kcal").
class PVNumericAxisZeroOnly : public PVNumericAxis {
  public:
    PVNumericAxisZeroOnly() = default;
    explicit PVNumericAxisZeroOnly(std::string zeroLabel) : zeroLabel_(std::move(zeroLabel)) {}
    const std::string& zeroLabel() const { return zeroLabel_; }
    std::shared_ptr<PVNumericAxis> copy() const override {
        return std::make_shared<PVNumericAxisZeroOnly>(*this);
    }
    std::vector<Tick> ticksForRange(double minimum, double maximum, int count) const override;

  private:
    std::string zeroLabel_;
};

}  // namespace healthui
