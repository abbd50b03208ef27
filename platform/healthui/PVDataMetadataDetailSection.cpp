/*
 * Lists a sample's details as title and text rows for a table section. The constructor formats
 * every row once, fixed fields first and then the metadata entries, and the table methods only
 * read that list. Row order is therefore fixed at construction, and changing the sample shown
 * takes a new section.
 */
#include "healthui/PVDataMetadataDetailSection.h"

#include "base/Assert.h"
#include "base/Make.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVLocalizedStrings.h"

namespace healthui {

namespace {

constexpr const char* kReuseIdentifier = "PVDataMetadataDetailSectionCell";

// Turns a metadata value into display text by testing its type in turn. Types not handled here
// give an empty string, which the constructor takes as a sign to leave the row out.
std::string describe(const base::Value& value) {
    if (value.isString())
        return value.asString();
    if (value.isBool())
        return value.asBool() ? "1" : "0";
    if (value.isInteger())
        return std::to_string(value.asInt64());
    if (value.isReal())
        return PVFormattedStringFromValue(value.asDouble(), nullptr, nullptr, true, nullptr);
    if (value.isDate())
        return PVFormattedStringForDate(value.asDate());
    return {};
}

}  // namespace

PVDataMetadataDetailSection::PVDataMetadataDetailSection(
    health::PVSamplePtr sample,
    std::shared_ptr<PVDisplayTypeController> displayTypeController,
    std::shared_ptr<PVUnitPreferenceController> unitController)
    : sample_(std::move(sample)),
      displayTypeController_(std::move(displayTypeController)),
      unitController_(std::move(unitController)) {
    // With no sample the section stays valid but has zero rows.
    if (!sample_)
        return;
    rows_.emplace_back(PVCorlithLocalizedString("METADATA_ROW_SOURCE"), sample_->source().name());
    // The device and its name are both optional, and the row appears only when both are present.
    if (const auto& device = sample_->device(); device && device->name())
        rows_.emplace_back(PVCorlithLocalizedString("METADATA_ROW_DEVICE"), *device->name());
    rows_.emplace_back(PVCorlithLocalizedString("METADATA_ROW_START_DATE"),
                       PVFormattedStringForDate(sample_->startDate()));
    // A sample that starts and ends at the same moment shows only the start row.
    if (sample_->endDate() != sample_->startDate())
        rows_.emplace_back(PVCorlithLocalizedString("METADATA_ROW_END_DATE"),
                           PVFormattedStringForDate(sample_->endDate()));
    if (const auto* entries = sample_->metadata().getDictionary())
        for (const auto& [key, value] : *entries) {
            // The raw metadata key serves as the title, unlike the localised titles above. An
            // empty string value is dropped just like an unsupported type.
            std::string text = describe(value);
            if (!text.empty())
                rows_.emplace_back(key, std::move(text));
        }
}

// Returns a reference into the row list, so it must not outlive the section. The index has to be
// checked before the cast, which would turn a negative one into a huge position.
const std::pair<std::string, std::string>& PVDataMetadataDetailSection::rowAtIndex(
    int64_t index) const {
    BASE_ASSERT(index >= 0 && index < numberOfRowsInSection());
    return rows_[static_cast<size_t>(index)];
}

std::shared_ptr<ui::TableViewCell> PVDataMetadataDetailSection::cellForIndex(
    int64_t index,
    ui::TableView& tableView) const {
    const auto& [title, text] = rowAtIndex(index);
    auto cell = tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier);
    // A new cell is made only when the table has none to reuse, under the same identifier so that
    // it can be found again later.
    if (!cell)
        cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Value1,
                                             std::string(kReuseIdentifier));
    // Both texts are set on every call, since a reused cell may still carry those of another row.
    cell->textLabel()->setText(title);
    cell->detailTextLabel()->setText(text);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

}  // namespace healthui
