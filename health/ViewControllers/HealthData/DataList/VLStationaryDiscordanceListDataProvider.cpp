#include "ViewControllers/HealthData/DataList/VLStationaryDiscordanceListDataProvider.h"

#include "ViewControllers/HealthData/VLDataTableViewCell.h"
#include "base/Make.h"
#include "base/StringFormat.h"
#include "health/PVCategoryType.h"
#include "health/PVMetadata.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVLocalizedStrings.h"
#include "ui/lists/TableView.h"

namespace {
constexpr const char* kCellIdentifier = "VLStationaryDiscordanceCell";
}

std::vector<health::PVObjectTypePtr> VLStationaryDiscordanceListDataProvider::sampleTypes() const {
    return {health::PVObjectType::categoryTypeForIdentifier(
        health::PVCategoryTypeIdentifierStationaryDiscordanceEvent)};
}

std::optional<std::string>
VLStationaryDiscordanceListDataProvider::dataListViewControllerTitleForSection(
    VLDataListViewController*,
    int64_t) {
    if (samples().empty())
        return std::string();
    return healthui::PVCorlithLocalizedString("LONG_BEATS_PER_MINUTE");
}

std::optional<std::string>
VLStationaryDiscordanceListDataProvider::dataListViewControllerTextForObject(
    VLDataListViewController*,
    const VLDataListObject& object) {
    const auto& metadata = object.sample->metadata();
    if (metadata.isDictionary()) {
        auto found =
            metadata.asDictionary().find(health::PVPrivateMetadataKeyDiscordanceMinMaxHeartRates);
        if (found != metadata.asDictionary().end() && found->second.isArray() &&
            found->second.asArray().size() == 2) {
            const auto& range = found->second.asArray();
            return healthui::PVUIJoinStringsForLocale(
                {healthui::PVIntegerFormatter().stringFromNumber(range[0].asDouble()), "–",
                 healthui::PVIntegerFormatter().stringFromNumber(range[1].asDouble())});
        }
    }
    return healthui::PVCorlithLocalizedString("HEART_RATE_NO_VALUE");
}

std::shared_ptr<ui::TableViewCell> VLStationaryDiscordanceListDataProvider::customCellForObject(
    const VLDataListObject& object,
    ui::ViewController*,
    ui::TableView& tableView) {
    auto cell = std::dynamic_pointer_cast<VLDataTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = base::make<VLDataTableViewCell>(ui::TableViewCellStyle::Value1, kCellIdentifier);
    cell->setDisplayValue(dataListViewControllerTextForObject(nullptr, object).value_or(""));
    cell->setDateString(healthui::PVFormattedStringForDate(object.endDate()));
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}
