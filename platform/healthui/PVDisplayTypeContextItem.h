#pragma once
// One item of a context strip: which heart-rate context it stands for, its
// title, its value (plain or attributed) with a unit, when the value was
// taken, whether it offers an info button, and its colours unselected and
// selected. A plain model object; the strip draws it.

#include <cstdint>
#include <optional>
#include <string>

#include "base/AttributedString.h"
#include "healthui/PVUIMetricColors.h"

namespace healthui {

class PVDisplayTypeContextItem {
  public:
    int64_t heartType() const { return heartType_; }
    void setHeartType(int64_t type) { heartType_ = type; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    // The value as text; an attributed value takes its place when set.
    const std::string& value() const { return value_; }
    void setValue(std::string value) { value_ = std::move(value); }
    const std::optional<base::AttributedString>& attributedValue() const {
        return attributedValue_;
    }
    void setAttributedValue(std::optional<base::AttributedString> value) {
        attributedValue_ = std::move(value);
    }
    const std::string& unit() const { return unit_; }
    void setUnit(std::string unit) { unit_ = std::move(unit); }
    const std::optional<std::string>& dateString() const { return dateString_; }
    void setDateString(std::optional<std::string> text) { dateString_ = std::move(text); }
    bool infoHidden() const { return infoHidden_; }
    void setInfoHidden(bool hidden) { infoHidden_ = hidden; }
    const PVUIMetricColors& metricColors() const { return metricColors_; }
    void setMetricColors(const PVUIMetricColors& colors) { metricColors_ = colors; }
    const PVUIMetricColors& selectedMetricColors() const { return selectedMetricColors_; }
    void setSelectedMetricColors(const PVUIMetricColors& colors) { selectedMetricColors_ = colors; }

  private:
    int64_t heartType_ = 0;
    std::string title_;
    std::string value_;
    std::optional<base::AttributedString> attributedValue_;
    std::string unit_;
    std::optional<std::string> dateString_;
    bool infoHidden_ = false;
    PVUIMetricColors metricColors_ = PVUIMetricColors::defaultContextViewColors();
    PVUIMetricColors selectedMetricColors_ = PVUIMetricColors::defaultContextViewColors();
};

}  // namespace healthui
