/*
 * Generates labels lazily: a query that finds the cache empty calls generateAxisLabels, if the
 * range is valid, and later queries read the stored list. The range setters drop the list when an
 * end changes, so it is rebuilt at the next query and not at once. Subclasses supply
 * generateAxisLabels and can style their labels through labelWithStyle or applyStyle.
 */
#include "Charts/VLCachedAxisDescriptor.h"

#include <utility>

#include "healthui/PVUIObjectComparison.h"

VLCachedAxisDescriptor::VLCachedAxisDescriptor()
    : highlightedLabelFont_(gfx::Font::systemFont(10)),
      unhighlightedLabelFont_(highlightedLabelFont_) {}

std::optional<std::vector<VLAxisLabel>> VLCachedAxisDescriptor::generateAxisLabels() {
    return std::nullopt;
}

bool VLCachedAxisDescriptor::assertPropertiesValid() const {
    return minValue_ && maxValue_ && !healthui::PVUIObjectIsLarger(minValue_, maxValue_);
}

// Nothing needs dropping while the minimum is none, since labels are cached only for a range with
// both ends. The same holds for the maximum.
void VLCachedAxisDescriptor::setMinValue(std::optional<base::Date> value) {
    if (minValue_ && value != minValue_)
        invalidateCache();
    minValue_ = value;
}

void VLCachedAxisDescriptor::setMaxValue(std::optional<base::Date> value) {
    if (maxValue_ && value != maxValue_)
        invalidateCache();
    maxValue_ = value;
}

void VLCachedAxisDescriptor::invalidateCache() {
    cachedAxisLabels_.reset();
}

void VLCachedAxisDescriptor::_generateAxisLabels() {
    if (!assertPropertiesValid()) {
        invalidateCache();
        return;
    }
    // If the hook returns none, the cache stays empty and the next query asks again; an empty list
    // counts as cached.
    cachedAxisLabels_ = generateAxisLabels();
}

std::optional<std::vector<VLAxisLabel>> VLCachedAxisDescriptor::axisLabels() {
    if (!cachedAxisLabels_)
        _generateAxisLabels();
    return cachedAxisLabels_;
}

// The pointer leads into the cache and is valid only until the labels are dropped or replaced.
const VLAxisLabel* VLCachedAxisDescriptor::_labelAtIndex(uint64_t index) {
    if (!cachedAxisLabels_)
        _generateAxisLabels();
    if (!cachedAxisLabels_ || index >= cachedAxisLabels_->size())
        return nullptr;
    return &(*cachedAxisLabels_)[index];
}

uint64_t VLCachedAxisDescriptor::numLabels() {
    auto labels = axisLabels();
    return labels ? labels->size() : 0;
}

std::optional<base::Value> VLCachedAxisDescriptor::positionForLabelAtIndex(uint64_t index) {
    const VLAxisLabel* label = _labelAtIndex(index);
    return label ? std::optional<base::Value>(label->location) : std::nullopt;
}

std::optional<std::string> VLCachedAxisDescriptor::textForLabelAtIndex(uint64_t index) {
    const VLAxisLabel* label = _labelAtIndex(index);
    return label ? std::optional<std::string>(label->text) : std::nullopt;
}

// The style is copied into the label, so a style set later shows only in labels styled after it.
void VLCachedAxisDescriptor::applyStyle(VLAxisLabel& label, bool highlighted) const {
    label.labelColor = highlighted ? highlightedLabelColor_ : unhighlightedLabelColor_;
    label.compositingFilter = highlighted ? highlightedLabelFilter_ : unhighlightedLabelFilter_;
    label.labelFont = highlighted ? highlightedLabelFont_ : unhighlightedLabelFont_;
}

VLAxisLabel VLCachedAxisDescriptor::labelWithStyle(std::string text,
                                                   base::Date location,
                                                   bool highlighted) const {
    VLAxisLabel label;
    label.text = std::move(text);
    label.location = base::Value(location);
    applyStyle(label, highlighted);
    return label;
}
