#pragma once
// What turns the records of a selected or visible range into labelled
// statistics. The caller sets the fonts, the display type and the unit
// controller before the first call; each kind of record has its formatter.
// The base formats nothing.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "InteractiveCharts/VLSelectedRangeData.h"
#include "gfx/Font.h"
#include "health/PVUnit.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVGraphSeriesChartData.h"
#include "healthui/PVUnitPreferenceController.h"

class VLInteractiveChartDataFormatter {
  public:
    using Records = std::vector<std::shared_ptr<healthui::PVGraphSeriesChartData>>;

    virtual ~VLInteractiveChartDataFormatter() = default;

    const gfx::Font& majorFont() const { return majorFont_; }
    void setMajorFont(gfx::Font font) { majorFont_ = std::move(font); }
    const gfx::Font& minorFont() const { return minorFont_; }
    void setMinorFont(gfx::Font font) { minorFont_ = std::move(font); }
    const std::shared_ptr<healthui::PVUnitPreferenceController>& unitController() const {
        return unitController_;
    }
    void setUnitController(std::shared_ptr<healthui::PVUnitPreferenceController> controller) {
        unitController_ = std::move(controller);
    }
    // Held weakly: a display type may carry its own formatter, which must not
    // keep the type alive in turn.
    healthui::PVDisplayTypePtr displayType() const { return displayType_.lock(); }
    void setDisplayType(const healthui::PVDisplayTypePtr& type) { displayType_ = type; }

    // None for no records (and from the base, which formats nothing).
    virtual std::optional<std::vector<VLSelectedRangeData>>
    formattedSelectedRangeLabelDataWithChartData(const Records&) const {
        return std::nullopt;
    }

  protected:
    // The value for display in the major font; with the unit, a space and the
    // display type's unit name in the minor font, in the locale's reading order.
    base::AttributedString formattedStringWithValue(double value,
                                                    const std::optional<health::PVUnit>& unit,
                                                    bool showUnit) const;
    std::string unitNameFromUnit(const std::optional<health::PVUnit>& unit, double number) const;
    base::AttributedString styled(const std::string& text, const gfx::Font& font) const;

  private:
    gfx::Font majorFont_ = gfx::Font::systemFont(16);
    gfx::Font minorFont_ = gfx::Font::systemFont(12, gfx::FontWeight::Medium);
    std::shared_ptr<healthui::PVUnitPreferenceController> unitController_;
    std::weak_ptr<healthui::PVDisplayType> displayType_;
};

using VLInteractiveChartDataFormatterPtr = std::shared_ptr<VLInteractiveChartDataFormatter>;
