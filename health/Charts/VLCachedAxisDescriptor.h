#pragma once
// The base of the app's x-axis descriptors: keeps the labels a subclass
// generates until the range changes or the cache is dropped, and hands out
// the two label styles. A missing or reversed range gives no labels. Not a
// layout: where labels stand is the chart view's work. Main thread only.

#include <optional>
#include <string>
#include <vector>

#include "Charts/VLAxisDescriptor.h"

class VLCachedAxisDescriptor : public VLAxisDescriptor {
  public:
    VLCachedAxisDescriptor();

    // The hook of the subclasses: the labels of the current (valid) range.
    virtual std::optional<std::vector<VLAxisLabel>> generateAxisLabels();
    // Both ends set and the minimum not after the maximum.
    bool assertPropertiesValid() const;

    const std::optional<std::vector<VLAxisLabel>>& cachedAxisLabels() const {
        return cachedAxisLabels_;
    }
    bool alwaysHighlight() const { return alwaysHighlight_; }
    void setAlwaysHighlight(bool always) { alwaysHighlight_ = always; }

    // VLAxisDescriptor:
    std::optional<std::vector<VLAxisLabel>> axisLabels() override;
    base::Value::Type expectedDataType() const override { return base::Value::Type::Date; }
    std::optional<base::Date> minValue() const override { return minValue_; }
    void setMinValue(std::optional<base::Date> value) override;
    std::optional<base::Date> maxValue() const override { return maxValue_; }
    void setMaxValue(std::optional<base::Date> value) override;
    uint64_t labelAlignment() const override { return labelAlignment_; }
    void setLabelAlignment(uint64_t alignment) override { labelAlignment_ = alignment; }
    const gfx::Font& highlightedLabelFont() const override { return highlightedLabelFont_; }
    void setHighlightedLabelFont(const gfx::Font& font) override { highlightedLabelFont_ = font; }
    const gfx::Font& unhighlightedLabelFont() const override { return unhighlightedLabelFont_; }
    void setUnhighlightedLabelFont(const gfx::Font& font) override {
        unhighlightedLabelFont_ = font;
    }
    std::optional<gfx::Color> highlightedLabelColor() const override {
        return highlightedLabelColor_;
    }
    void setHighlightedLabelColor(std::optional<gfx::Color> color) override {
        highlightedLabelColor_ = color;
    }
    std::optional<gfx::Color> unhighlightedLabelColor() const override {
        return unhighlightedLabelColor_;
    }
    void setUnhighlightedLabelColor(std::optional<gfx::Color> color) override {
        unhighlightedLabelColor_ = color;
    }
    std::optional<gfx::BlendMode> highlightedLabelFilter() const override {
        return highlightedLabelFilter_;
    }
    void setHighlightedLabelFilter(std::optional<gfx::BlendMode> filter) override {
        highlightedLabelFilter_ = filter;
    }
    std::optional<gfx::BlendMode> unhighlightedLabelFilter() const override {
        return unhighlightedLabelFilter_;
    }
    void setUnhighlightedLabelFilter(std::optional<gfx::BlendMode> filter) override {
        unhighlightedLabelFilter_ = filter;
    }
    uint64_t numLabels() override;
    std::optional<base::Value> positionForLabelAtIndex(uint64_t index) override;
    std::optional<std::string> textForLabelAtIndex(uint64_t index) override;
    void invalidateCache() override;

  protected:
    // A label of the text and location in the highlighted or unhighlighted style.
    VLAxisLabel labelWithStyle(std::string text, base::Date location, bool highlighted) const;
    void applyStyle(VLAxisLabel& label, bool highlighted) const;

  private:
    void _generateAxisLabels();
    const VLAxisLabel* _labelAtIndex(uint64_t index);

    std::optional<std::vector<VLAxisLabel>> cachedAxisLabels_;
    bool alwaysHighlight_ = false;
    std::optional<base::Date> minValue_;
    std::optional<base::Date> maxValue_;
    uint64_t labelAlignment_ = 0;
    gfx::Font highlightedLabelFont_;
    gfx::Font unhighlightedLabelFont_;
    std::optional<gfx::Color> highlightedLabelColor_;
    std::optional<gfx::Color> unhighlightedLabelColor_;
    std::optional<gfx::BlendMode> highlightedLabelFilter_;
    std::optional<gfx::BlendMode> unhighlightedLabelFilter_;
};
