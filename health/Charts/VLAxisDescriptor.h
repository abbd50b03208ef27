#pragma once
// What the x axis of a small chart asks of whoever decides its labels: the
// labels (oldest first), the type every label location has, the axis range
// and the two label styles (highlighted for the newest, unhighlighted for the
// rest). The chart view keeps the descriptor; main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Charts/VLAxisLabel.h"
#include "base/Date.h"
#include "base/Value.h"
#include "gfx/Color.h"
#include "gfx/Context.h"
#include "gfx/Font.h"

class VLAxisDescriptor {
  public:
    virtual ~VLAxisDescriptor() = default;

    // None while the range does not allow labels.
    virtual std::optional<std::vector<VLAxisLabel>> axisLabels() = 0;
    virtual base::Value::Type expectedDataType() const = 0;

    virtual std::optional<base::Date> minValue() const = 0;
    virtual void setMinValue(std::optional<base::Date> value) = 0;
    virtual std::optional<base::Date> maxValue() const = 0;
    virtual void setMaxValue(std::optional<base::Date> value) = 0;
    virtual uint64_t labelAlignment() const = 0;
    virtual void setLabelAlignment(uint64_t alignment) = 0;

    virtual const gfx::Font& highlightedLabelFont() const = 0;
    virtual void setHighlightedLabelFont(const gfx::Font& font) = 0;
    virtual const gfx::Font& unhighlightedLabelFont() const = 0;
    virtual void setUnhighlightedLabelFont(const gfx::Font& font) = 0;
    virtual std::optional<gfx::Color> highlightedLabelColor() const = 0;
    virtual void setHighlightedLabelColor(std::optional<gfx::Color> color) = 0;
    virtual std::optional<gfx::Color> unhighlightedLabelColor() const = 0;
    virtual void setUnhighlightedLabelColor(std::optional<gfx::Color> color) = 0;
    virtual std::optional<gfx::BlendMode> highlightedLabelFilter() const = 0;
    virtual void setHighlightedLabelFilter(std::optional<gfx::BlendMode> filter) = 0;
    virtual std::optional<gfx::BlendMode> unhighlightedLabelFilter() const = 0;
    virtual void setUnhighlightedLabelFilter(std::optional<gfx::BlendMode> filter) = 0;

    // Optional: the labels one at a time, and dropping what was generated.
    virtual uint64_t numLabels() { return 0; }
    virtual std::optional<base::Value> positionForLabelAtIndex(uint64_t index) {
        (void)index;
        return std::nullopt;
    }
    virtual std::optional<std::string> textForLabelAtIndex(uint64_t index) {
        (void)index;
        return std::nullopt;
    }
    virtual void invalidateCache() {}
};
