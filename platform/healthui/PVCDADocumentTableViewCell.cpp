/*
 * Fills a table row from a clinical document sample: the title goes into the main label, and the
 * non-empty details are joined into one multi-line string for the second label. Both texts are
 * replaced on each call, so a reused cell keeps none of its former document.
 */
#include "healthui/PVCDADocumentTableViewCell.h"

#include <vector>

#include "healthui/PVFormatting.h"
#include "ui/text/Label.h"

namespace healthui {

// The lines below the title need the subtitle layout whatever style was asked.
PVCDADocumentTableViewCell::PVCDADocumentTableViewCell(ui::TableViewCellStyle,
                                                       std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Subtitle, std::move(reuseIdentifier)) {}

void PVCDADocumentTableViewCell::setCellValuesForDocumentSample(
    const health::PVCDADocumentSample& sample) {
    const auto& document = sample.document();
    textLabel()->setText(document.title());
    textLabel()->setNumberOfLines(2);
    std::string details;
    for (const std::string& line : std::vector<std::string>{
             document.patientName(), document.authorName(), document.custodianName(),
             PVFormattedStringForDate(sample.endDate())}) {
        if (line.empty())
            continue;
        // The break goes before a line and only after earlier text, so skipped names leave no
        // blank lines: patient and date alone give two lines.
        if (!details.empty())
            details += "\n";
        details += line;
    }
    detailTextLabel()->setText(details);
    detailTextLabel()->setNumberOfLines(0);
    setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    setNeedsLayout();
}

}  // namespace healthui
