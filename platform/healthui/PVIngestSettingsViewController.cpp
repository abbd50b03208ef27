/*
 * Shows the properties of a health data source or device as a grouped table of label and value
 * rows. The two derived constructors copy the properties into sections through addRow, which skips
 * missing values, and hand them to setSections, which drops sections left without rows. The table
 * methods then answer from the stored sections alone, so a later change to the source or device
 * does not appear until setSections is called again.
 */
#include "healthui/PVIngestSettingsViewController.h"

#include "base/Make.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVUIFonts.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"

namespace healthui {

namespace {
constexpr const char* kPropertyCellIdentifier = "PVIngestSettingsPropertyCell";
}

PVIngestSettingsViewController::PVIngestSettingsViewController(
    std::shared_ptr<health::PVHealthStore> healthStore,
    std::shared_ptr<PVDisplayTypeController> displayTypeController)
    : PVTableViewController(ui::TableViewStyle::Grouped),
      healthStore_(std::move(healthStore)),
      displayTypeController_(std::move(displayTypeController)) {}

// Empty sections go before the list is stored, so a header never stands without rows. Section
// numbers count what remains: if the second of three sections is empty, the third becomes section
// 1. The table is touched only if the view is already loaded, since the derived constructors call
// this too.
void PVIngestSettingsViewController::setSections(std::vector<Section> sections) {
    std::erase_if(sections, [](const Section& s) { return s.rows.empty(); });
    sections_ = std::move(sections);
    if (isViewLoaded())
        tableView()->reloadData();
}

// The label is a key into the string table and is translated here, while the value is shown
// exactly as given.
void PVIngestSettingsViewController::addRow(Section& section,
                                            const char* labelKey,
                                            const std::optional<std::string>& value) {
    if (value && !value->empty())
        section.rows.emplace_back(PVCorlithLocalizedString(labelKey), *value);
}

int64_t PVIngestSettingsViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int64_t>(sections_.size());
}

// The range is checked on the signed number before the cast, as a negative section would turn into
// a huge index.
int64_t PVIngestSettingsViewController::numberOfRowsInSection(ui::TableView&, int64_t section) {
    if (section < 0 || section >= static_cast<int64_t>(sections_.size()))
        return 0;
    return static_cast<int64_t>(sections_[static_cast<size_t>(section)].rows.size());
}

// The index path is not checked here: it must lie within the counts that the two methods above
// report for the current sections.
std::shared_ptr<ui::TableViewCell> PVIngestSettingsViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kPropertyCellIdentifier);
    if (!cell)
        cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Value1,
                                             std::string(kPropertyCellIdentifier));
    // A reused cell still carries its former row, so every property is set again on each pass,
    // whether the cell is new or not.
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // These are references into sections_, valid only until setSections replaces the list.
    const auto& [label, value] =
        sections_[static_cast<size_t>(indexPath.section)].rows[static_cast<size_t>(indexPath.row)];
    cell->textLabel()->setFont(pv_preferredFontForTextStyle(gfx::TextStyle::Body));
    cell->textLabel()->setText(label);
    cell->detailTextLabel()->setFont(pv_preferredFontForTextStyle(gfx::TextStyle::Body));
    cell->detailTextLabel()->setText(value);
    return cell;
}

std::optional<std::string> PVIngestSettingsViewController::titleForHeaderInSection(
    ui::TableView&,
    int64_t section) {
    if (section < 0 || section >= static_cast<int64_t>(sections_.size()))
        return std::nullopt;
    const auto& title = sections_[static_cast<size_t>(section)].title;
    // No title at all is returned for an empty one, so the table can tell a section without a
    // header from one whose header is blank.
    if (title.empty())
        return std::nullopt;
    return title;
}

PVSourceIngestSettingsViewController::PVSourceIngestSettingsViewController(
    std::shared_ptr<health::PVHealthStore> healthStore,
    std::shared_ptr<PVDisplayTypeController> displayTypeController,
    health::PVSource source)
    : PVIngestSettingsViewController(std::move(healthStore), std::move(displayTypeController)),
      source_(std::move(source)) {
    // Read from the member: the source parameter has been moved from by now.
    setTitle(source_.name());
    Section about{PVCorlithLocalizedString("INGEST_SETTINGS_SOURCE_HEADER"), {}};
    addRow(about, "INGEST_SETTINGS_NAME", source_.name());
    addRow(about, "INGEST_SETTINGS_BUNDLE_IDENTIFIER", source_.bundleIdentifier());
    setSections({std::move(about)});
}

PVDeviceIngestSettingsViewController::PVDeviceIngestSettingsViewController(
    std::shared_ptr<health::PVHealthStore> healthStore,
    std::shared_ptr<PVDisplayTypeController> displayTypeController,
    health::PVDevice device)
    : PVIngestSettingsViewController(std::move(healthStore), std::move(displayTypeController)),
      device_(std::move(device)) {
    // The title is the first of name, model and manufacturer that is present, and empty if there
    // is none. A device with no name but the model "M2" is titled "M2".
    setTitle(
        device_.name().value_or(device_.model().value_or(device_.manufacturer().value_or(""))));
    Section about{PVCorlithLocalizedString("INGEST_SETTINGS_DEVICE_HEADER"), {}};
    addRow(about, "INGEST_SETTINGS_NAME", device_.name());
    addRow(about, "INGEST_SETTINGS_MANUFACTURER", device_.manufacturer());
    addRow(about, "INGEST_SETTINGS_MODEL", device_.model());
    Section versions{PVCorlithLocalizedString("INGEST_SETTINGS_VERSIONS_HEADER"), {}};
    addRow(versions, "INGEST_SETTINGS_HARDWARE", device_.hardwareVersion());
    addRow(versions, "INGEST_SETTINGS_FIRMWARE", device_.firmwareVersion());
    addRow(versions, "INGEST_SETTINGS_SOFTWARE", device_.softwareVersion());
    Section identifiers{PVCorlithLocalizedString("INGEST_SETTINGS_IDENTIFIERS_HEADER"), {}};
    addRow(identifiers, "INGEST_SETTINGS_LOCAL_IDENTIFIER", device_.localIdentifier());
    addRow(identifiers, "INGEST_SETTINGS_UDI", device_.UDIDeviceIdentifier());
    // This is the order on screen. A device with a name and a firmware version but no identifiers
    // shows two sections, because setSections removes the third.
    setSections({std::move(about), std::move(versions), std::move(identifiers)});
}

}  // namespace healthui
