#include "ViewControllers/HealthData/DataList/VLDocumentListDataProvider.h"

#include "base/Make.h"
#include "health/PVCDADocumentSample.h"
#include "health/PVDocumentType.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVUIFonts.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"

std::vector<health::PVObjectTypePtr> VLDocumentListDataProvider::sampleTypes() const {
    return {health::PVObjectType::documentTypeForIdentifier(health::PVDocumentTypeIdentifierCDA)};
}

std::optional<std::string> VLDocumentListDataProvider::dataListViewControllerTextForObject(
    VLDataListViewController*,
    const VLDataListObject& object) {
    if (auto document = std::dynamic_pointer_cast<const health::PVCDADocumentSample>(object.sample))
        return document->document().title();
    return std::nullopt;
}

double VLDocumentListDataProvider::customCellHeight() {
    return healthui::PVUIApplicationContentSizeCategoryIsLargerThanSizeCategory(
               gfx::ContentSizeCategory::Large)
               ? ui::TableViewAutomaticDimension
               : kCellHeight;
}

std::shared_ptr<ui::TableViewCell> VLDocumentListDataProvider::customCellForObject(
    const VLDataListObject& object,
    ui::ViewController*,
    ui::TableView& tableView) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell)
        cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, kCellIdentifier);
    cell->textLabel()->setText(dataListViewControllerTextForObject(nullptr, object).value_or(""));
    cell->textLabel()->setNumberOfLines(2);
    std::string detail = healthui::PVFormattedStringForDate(object.endDate());
    if (auto document =
            std::dynamic_pointer_cast<const health::PVCDADocumentSample>(object.sample)) {
        if (!document->document().authorName().empty())
            detail = document->document().authorName() + "\n" + detail;
    }
    cell->detailTextLabel()->setText(detail);
    cell->detailTextLabel()->setNumberOfLines(2);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}
