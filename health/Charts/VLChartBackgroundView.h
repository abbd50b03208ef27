/*
 * Keeps the drawing inputs in private fields, with virtual setters that let a subclass react to a
 * change and plain getters that read the fields. An override therefore has to call the base
 * setter, or the getters go on returning the old value.
 */
#pragma once
// The view behind a small chart's images: the chart hands it the y bounds,
// the average, the largest data value and how to write them, with its insets
// and flags, after every image update. This base only stores them; the
// dotted-average background draws. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ui/views/View.h"

namespace healthui {
// Forward declarations are enough because this header only holds pointers to these types; code
// that calls into them needs their full headers.
class PVDisplayType;
class PVUnitPreferenceController;
}  // namespace healthui

class VLChartBackgroundView : public ui::View {
  public:
    VLChartBackgroundView() = default;

    std::string className() const override { return "VLChartBackgroundView"; }

    // Bounds, average and formatting arrive together, so an override that calls the base first can
    // read one consistent set through the getters.
    virtual void setMinValue(std::optional<double> minValue,
                             std::optional<double> maxValue,
                             std::optional<double> averageValue,
                             std::optional<double> maxDataValue,
                             int64_t decimalPrecision,
                             std::shared_ptr<healthui::PVDisplayType> displayType,
                             std::shared_ptr<healthui::PVUnitPreferenceController> unitController);
    // Absent means there is no such value, which is different from a bound of 0.
    std::optional<double> minValue() const { return minValue_; }
    std::optional<double> maxValue() const { return maxValue_; }
    std::optional<double> averageValue() const { return averageValue_; }
    std::optional<double> maxDataValue() const { return maxDataValue_; }
    int64_t decimalPrecision() const { return decimalPrecision_; }
    const std::shared_ptr<healthui::PVDisplayType>& displayType() const { return displayType_; }
    const std::shared_ptr<healthui::PVUnitPreferenceController>& unitController() const {
        return unitController_;
    }

    const gfx::EdgeInsets& chartInsets() const { return chartInsets_; }
    virtual void setChartInsets(const gfx::EdgeInsets& insets) { chartInsets_ = insets; }
    bool hideAverageLine() const { return hideAverageLine_; }
    virtual void setHideAverageLine(bool hide) { hideAverageLine_ = hide; }
    bool hideMinMaxLabels() const { return hideMinMaxLabels_; }
    virtual void setHideMinMaxLabels(bool hide) { hideMinMaxLabels_ = hide; }
    bool showNoDataLabel() const { return showNoDataLabel_; }
    virtual void setShowNoDataLabel(bool show) { showNoDataLabel_ = show; }
    bool isInverted() const { return inverted_; }
    virtual void setInverted(bool inverted) { inverted_ = inverted; }

  private:
    // The bounds and the average stay absent, and the two pointers null, until the first
    // setMinValue call.
    std::optional<double> minValue_;
    std::optional<double> maxValue_;
    std::optional<double> averageValue_;
    std::optional<double> maxDataValue_;
    int64_t decimalPrecision_ = 0;
    std::shared_ptr<healthui::PVDisplayType> displayType_;
    std::shared_ptr<healthui::PVUnitPreferenceController> unitController_;
    gfx::EdgeInsets chartInsets_;
    // With these defaults neither the average line nor the bound labels are marked hidden, and the
    // no-data label is not asked for.
    bool hideAverageLine_ = false;
    bool hideMinMaxLabels_ = false;
    bool showNoDataLabel_ = false;
    bool inverted_ = false;
};
