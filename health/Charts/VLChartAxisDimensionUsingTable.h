#pragma once
// Tick steps for a numeric chart axis of the graph kit, chosen from a fixed
// table of (step, ticks per step) entries; values are written as the display
// type writes its interactive-chart axis texts. Immutable once made.

#include <cstdint>
#include <memory>
#include <string>

#include "healthui/PVAxisLabelDimension.h"

namespace healthui {
class PVDisplayType;
class PVUnitPreferenceController;
}  // namespace healthui

struct VLStepSizeTableEntryDefn {
    double stepSize;
    double ticksPerStep;
};

class VLChartAxisDimensionUsingTable : public healthui::PVAxisLabelDimension {
  public:
    // The table is static data; it is not copied or owned.
    VLChartAxisDimensionUsingTable(const VLStepSizeTableEntryDefn* stepSizeTable,
                                   int64_t stepSizeTableSize,
                                   std::shared_ptr<healthui::PVDisplayType> displayType,
                                   std::shared_ptr<healthui::PVUnitPreferenceController> units);

    const VLStepSizeTableEntryDefn* stepSizeTable() const { return stepSizeTable_; }
    int64_t stepSizeTableSize() const { return stepSizeTableSize_; }
    const std::shared_ptr<healthui::PVDisplayType>& displayType() const { return displayType_; }
    const std::shared_ptr<healthui::PVUnitPreferenceController>& unitController() const {
        return unitController_;
    }

    // healthui::PVAxisLabelDimension:
    double niceStepSizeLargerThan(double x) const override;
    double ticksPerStepSize(double x) const override;
    std::string stringForLocation(double location) const override;
    void setStepSizeForLabels(double stepSize) override;

  private:
    // The first entry whose step lies above x (or at it with allowEqual), else the last.
    const VLStepSizeTableEntryDefn& _findStepSize(double x, bool allowEqual) const;

    const VLStepSizeTableEntryDefn* stepSizeTable_;
    int64_t stepSizeTableSize_;
    const std::shared_ptr<healthui::PVDisplayType> displayType_;
    const std::shared_ptr<healthui::PVUnitPreferenceController> unitController_;
};
