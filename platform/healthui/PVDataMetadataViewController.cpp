/*
 * Turns one sample into a list of sections and then answers the table from that list.
 * buildSections runs from didCreate and reads the sample together with the display types and units
 * that the delegate offers; the table callbacks afterwards just index into sections_. A row that
 * leads somewhere carries a closure, and the presence of that closure decides its arrow, its
 * highlight and whether a tap does anything. The delegate is held weakly, so a build without it
 * falls back to plainer text and a tap without it opens nothing.
 */
#include "healthui/PVDataMetadataViewController.h"

#include <algorithm>

#include "base/Make.h"
#include "health/PVCategorySample.h"
#include "health/PVCorrelation.h"
#include "health/PVMetadata.h"
#include "health/PVQuantitySample.h"
#include "health/PVQuery.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVUnitPreferenceController.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/NavigationItem.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"

namespace healthui {
namespace {

// Shared by all rows of the screen, so a reused cell may have shown a row of another kind before.
constexpr const char* kCellIdentifier = "PVDataMetadataCell";

std::string text(const char* key, const char* english) {
    return PVLocalizedStringFromTable(key, PVCorlithStringsTableName, english);
}

// Booleans become words and dates use the library's date format; a type without a case of its own
// falls to the value's description, so an entry is not lost for having an unexpected type.
std::string metadataValueText(const base::Value& value) {
    switch (value.type()) {
        case base::Value::Type::Bool:
            return value.asBool() ? text("METADATA_YES", "Yes") : text("METADATA_NO", "No");
        case base::Value::Type::String:
            return value.asString();
        case base::Value::Type::Date:
            return PVFormattedStringForDate(value.asDate());
        default:
            return value.description();
    }
}

}  // namespace

// Stores its arguments and no more; sections_ stays empty until didCreate has run.
PVDataMetadataViewController::PVDataMetadataViewController(
    health::PVSamplePtr sample,
    std::weak_ptr<PVDataMetadataViewControllerDelegate> delegate)
    : PVTableViewController(ui::TableViewStyle::Grouped),
      sample_(std::move(sample)),
      delegate_(std::move(delegate)) {}

// The sections are built before the view loads, so sections() can be read without a table on
// screen.
void PVDataMetadataViewController::didCreate() {
    PVTableViewController::didCreate();
    buildSections();
}

// Fills sections_ from scratch in display order: value, dates, source, metadata. The value and
// metadata sections are left out when they would have no rows, while dates and source are added
// for any sample. The result is a snapshot: a unit preference changed later does not show until
// this runs again.
void PVDataMetadataViewController::buildSections() {
    sections_.clear();
    // Locked once, so the whole build sees the same delegate or none at all. Without it the
    // display types and units are null, and each use below tests for that.
    auto delegate = delegate_.lock();
    auto displayTypes = delegate ? delegate->metadataDisplayTypeController() : nullptr;
    auto units = delegate ? delegate->metadataUnitController() : nullptr;
    auto displayType =
        displayTypes ? displayTypes->displayTypeForObjectType(sample_->objectType()) : nullptr;
    if (displayType)
        setTitle(displayType->displayName());

    Section value;
    if (auto quantity = std::dynamic_pointer_cast<const health::PVQuantitySample>(sample_)) {
        std::optional<health::PVUnit> unit;
        if (displayType && units)
            unit = units->unitForDisplayType(*displayType);
        // With no preferred unit the quantity is shown in the unit it carries itself, so the
        // conversion below has a unit to work with in either case.
        if (!unit)
            unit = quantity->quantity()._unit();
        const double number = quantity->quantity().doubleValueForUnit(*unit);
        std::string shown =
            PVFormattedStringFromValue(number, displayType.get(), units.get(), true, nullptr);
        // The name belongs to the same unit the number was converted to, so the two must change
        // together. Without a unit controller the number stands alone.
        if (units)
            shown += " " + units->localizedDisplayNameForUnit(*unit, number, displayType.get());
        value.rows.push_back({text("METADATA_VALUE", "Value"), shown, nullptr});
    } else if (auto category = std::dynamic_pointer_cast<const health::PVCategorySample>(sample_)) {
        // The bare number is the fallback: a value of 2 with no label in the display type is shown
        // as "2".
        std::string shown = std::to_string(category->value());
        if (displayType) {
            auto labels = displayType->pv_enumeratedValueLabels();
            if (auto found = labels.find(category->value()); found != labels.end())
                shown = found->second;
        }
        value.rows.push_back({text("METADATA_VALUE", "Value"), shown, nullptr});
    } else if (auto correlation = std::dynamic_pointer_cast<const health::PVCorrelation>(sample_)) {
        // One row per member type, opening that type's members of this correlation.
        std::vector<health::PVObjectTypePtr> types;
        // Collects the distinct member types in the order they first appear, compared by
        // identifier rather than by pointer. Members of types A, B, A give the list A, B and so
        // two rows.
        for (const auto& member : correlation->objects()) {
            auto type = member->objectType();
            if (std::none_of(types.begin(), types.end(), [&](const auto& known) {
                    return known->identifier() == type->identifier();
                }))
                types.push_back(type);
        }
        for (const auto& type : types) {
            std::vector<base::UUID> members;
            for (const auto& member : correlation->objects()) {
                if (member->objectType()->identifier() == type->identifier())
                    members.push_back(member->UUID());
            }
            auto memberType = displayTypes ? displayTypes->displayTypeForObjectType(type) : nullptr;
            std::string title = memberType ? memberType->displayName() : type->identifier();
            std::weak_ptr<PVDataMetadataViewControllerDelegate> weak = delegate_;
            // The closure outlives this method inside sections_, so it copies the type, the member
            // UUIDs and the title. It holds the delegate weakly, so that a stored row does not
            // keep the delegate alive.
            value.rows.push_back(
                {title, "", [weak, type, members, title] {
                     auto delegate = weak.lock();
                     if (!delegate)
                         return std::shared_ptr<ui::ViewController>();
                     return delegate->viewControllerForSampleType(
                         type, health::PVQuery::predicateForObjectsWithUUIDs(members), title);
                 }});
        }
    }
    // A sample that is none of the three kinds, or a correlation without members, gets no value
    // section.
    if (!value.rows.empty())
        sections_.push_back(std::move(value));

    Section dates;
    // A sample that starts and ends at the same instant gets one date row instead of two equal
    // ones.
    if (sample_->startDate() == sample_->endDate()) {
        dates.rows.push_back({text("METADATA_DATE", "Date"),
                              PVFormattedStringForDate(sample_->startDate()), nullptr});
    } else {
        dates.rows.push_back({text("METADATA_START_DATE", "Start"),
                              PVFormattedStringForDate(sample_->startDate()), nullptr});
        dates.rows.push_back({text("METADATA_END_DATE", "End"),
                              PVFormattedStringForDate(sample_->endDate()), nullptr});
    }
    sections_.push_back(std::move(dates));

    Section origin;
    origin.title = text("METADATA_SOURCE_HEADER", "Source");
    origin.rows.push_back({text("METADATA_SOURCE", "Source"), sample_->source().name(), nullptr});
    // Both the device and its name are optional, and the row needs both.
    if (const auto& device = sample_->device(); device && device->name())
        origin.rows.push_back({text("METADATA_DEVICE", "Device"), *device->name(), nullptr});
    if (delegate) {
        std::weak_ptr<PVDataMetadataViewControllerDelegate> weak = delegate_;
        auto sample = sample_;
        // Asked here just to learn whether there is a screen, which decides if the row exists; the
        // result is dropped and the closure asks again when tapped.
        if (delegate->accessViewControllerForSample(sample_, delegate->metadataHealthStore())) {
            origin.rows.push_back({text("METADATA_ACCESS", "Apps with Access"), "", [weak, sample] {
                                       auto delegate = weak.lock();
                                       return delegate
                                                  ? delegate->accessViewControllerForSample(
                                                        sample, delegate->metadataHealthStore())
                                                  : nullptr;
                                   }});
        }
    }
    sections_.push_back(std::move(origin));

    // Metadata that is not a dictionary adds no section.
    const auto& metadata = sample_->metadata();
    if (metadata.isDictionary()) {
        Section entries;
        entries.title = text("METADATA_HEADER", "Details");
        for (const auto& [key, entry] : metadata.asDictionary()) {
            if (!health::PVMetadataKeyIsPrivate(key))
                entries.rows.push_back({key, metadataValueText(entry), nullptr});
        }
        // When each key is private nothing is left to list, and the header would stand over an
        // empty section.
        if (!entries.rows.empty())
            sections_.push_back(std::move(entries));
    }
}

void PVDataMetadataViewController::viewDidLoad() {
    PVTableViewController::viewDidLoad();
    tableView()->setEstimatedRowHeight(44);
}

// The index is checked by at(), which throws on a section that sections_ does not hold; the other
// callbacks look rows up the same way.
int64_t PVDataMetadataViewController::numberOfRowsInSection(ui::TableView&, int64_t section) {
    return static_cast<int64_t>(sections_.at(static_cast<size_t>(section)).rows.size());
}

std::shared_ptr<ui::TableViewCell> PVDataMetadataViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    // A reused cell still has the text, arrow and selection style of its last row. That is why the
    // code below sets each of them for both kinds of row instead of just adding what an opening
    // row needs.
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell)
        cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Value1, kCellIdentifier);
    const auto& row = sections_.at(static_cast<size_t>(indexPath.section))
                          .rows.at(static_cast<size_t>(indexPath.row));
    cell->textLabel()->setText(row.title);
    cell->detailTextLabel()->setText(row.value);
    cell->setAccessoryType(row.open ? ui::TableViewCellAccessoryType::DisclosureIndicator
                                    : ui::TableViewCellAccessoryType::None);
    cell->setSelectionStyle(row.open ? ui::TableViewCellSelectionStyle::Default
                                     : ui::TableViewCellSelectionStyle::None);
    return cell;
}

std::optional<std::string> PVDataMetadataViewController::titleForHeaderInSection(ui::TableView&,
                                                                                 int64_t section) {
    return sections_.at(static_cast<size_t>(section)).title;
}

// Uses the same test as didSelectRowAtIndexPath, so a row lights up exactly when a tap on it has
// something to run.
bool PVDataMetadataViewController::shouldHighlightRowAtIndexPath(ui::TableView&,
                                                                 const ui::IndexPath& indexPath) {
    return static_cast<bool>(sections_.at(static_cast<size_t>(indexPath.section))
                                 .rows.at(static_cast<size_t>(indexPath.row))
                                 .open);
}

void PVDataMetadataViewController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) {
    // Done before the early return, so that a plain row does not stay selected either.
    tableView.deselectRowAtIndexPath(indexPath, true);
    const auto& row = sections_.at(static_cast<size_t>(indexPath.section))
                          .rows.at(static_cast<size_t>(indexPath.row));
    if (!row.open)
        return;
    // The closure may return null, for example when the delegate has gone since the build; then,
    // or without a navigation controller, the tap does nothing more.
    if (auto screen = row.open(); screen && navigationController())
        navigationController()->pushViewController(screen, true);
}

}  // namespace healthui
