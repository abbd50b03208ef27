/*
 * Presents and deletes the stored data of one source, and can put an extra section in front of the
 * base class's table. Row counts, cells and header titles share one mapping: with the extra
 * section shown, section 0 is answered here and section n goes to the base class as n - 1; without
 * it, sections pass through unchanged. Both ways of deleting are asynchronous and report a failure
 * through the log and an alert.
 */
#include "ViewControllers/Sources/VLSourceStoredDataViewController.h"

#include "VLProfile.h"
#include "ViewControllers/GeneralUIElements/VLIcons.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/URL.h"
#include "health/PVHealthStore.h"
#include "health/PVLogging.h"
#include "health/PVQuery.h"
#include "healthui/PVUIFonts.h"
#include "ui/app/Application.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"

using Base = VLStoredDataByCategoryViewController;

// An unset source counts as not installed.
bool VLSourceStoredDataViewController::sourceIsInstalled() const {
    return source_ && VLSourceIsInstalled(*source_);
}

bool VLSourceStoredDataViewController::sourceHasData() const {
    return capturedSampleTypes() && !capturedSampleTypes()->empty();
}

health::PVPredicate VLSourceStoredDataViewController::storedDataPredicate() const {
    return health::PVQuery::predicateForObjectsFromSource(source_.value_or(health::PVSource()));
}

std::string VLSourceStoredDataViewController::storedDataDisplayName() const {
    return source_ ? source_->name() : std::string();
}

// An uninstalled app keeps the button even with no samples left, since its source can still be
// removed.
bool VLSourceStoredDataViewController::shouldShowDeleteAllDataButton() const {
    return sourceHasData() || !sourceIsInstalled();
}

void VLSourceStoredDataViewController::deleteAllStoredData() {
    if (!source_)
        return;
    // The local device's source is never deleted as a whole, even when it does not count as
    // installed; it goes on to the sample deletion, which runs only if there are captured types.
    if (!sourceIsInstalled() && !source_->_isLocalDevice())
        deleteSource();
    else if (sourceHasData())
        deleteAllSourceData();
}

void VLSourceStoredDataViewController::deleteSource() {
    // Captured by the completion together with a copy of the source, so the completion does not
    // depend on this controller still being alive.
    auto navigation = deletionNavigation();
    profile()->healthStore()->deleteSourceWithBundleIdentifier(
        source_->bundleIdentifier(),
        [source = *source_, navigation](bool, std::optional<base::Error> error) {
            // Failure is judged by the error alone, so the error is known to be set when its
            // description is read below.
            if (!error)
                return;
            health::PVLogTivoran().error("Source " + source.description() +
                                         " not deleted: " + error->localizedDescription());
            presentDeletionFailure(navigation, source.name());
        });
}

// Reads the captured types and the source unchecked, so both must be set before the call;
// deleteAllStoredData makes sure of that through its source check and sourceHasData.
void VLSourceStoredDataViewController::deleteAllSourceData() {
    auto navigation = deletionNavigation();
    profile()->healthStore()->deleteAllSamplesWithTypes(
        *capturedSampleTypes(), source_->bundleIdentifier(),
        health::PVDeleteObjectsOptionUserInitiated,
        [name = source_->name(), navigation](bool success, std::optional<base::Error> error) {
            if (success)
                return;
            // A failure can arrive without an error, hence the substitute text.
            health::PVLogTivoran().error(
                "deleteAllSourceData deleteAllSamplesWithTypes: " +
                (error ? error->localizedDescription() : std::string("(null)")));
            presentDeletionFailure(navigation, name);
        });
}

int64_t VLSourceStoredDataViewController::numberOfSectionsInTableView(ui::TableView& tableView) {
    return Base::numberOfSectionsInTableView(tableView) + (showsPrivacySection() ? 1 : 0);
}

int64_t VLSourceStoredDataViewController::numberOfRowsInSection(ui::TableView& tableView,
                                                                int64_t section) {
    if (!showsPrivacySection())
        return Base::numberOfRowsInSection(tableView, section);
    // Table section 2, for example, asks the base class about its section 1.
    return section == 0 ? 1 : Base::numberOfRowsInSection(tableView, section - 1);
}

std::shared_ptr<ui::TableViewCell> VLSourceStoredDataViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    if (!showsPrivacySection())
        return Base::cellForRowAtIndexPath(tableView, indexPath);
    if (indexPath.section != 0)
        return Base::cellForRowAtIndexPath(tableView,
                                           ui::IndexPath(indexPath.section - 1, indexPath.row));
    const std::string identifier = privacyCellIdentifier();
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
    // Text, colour and font are set on reused cells too, so the row picks up the current tint and
    // text size.
    cell->textLabel()->setText(base::localizedString("PRIVACY_SETTINGS", "Tivoran-Localizable"));
    cell->textLabel()->setTextColor(view()->tintColor());
    cell->textLabel()->setFont(bodyFont());
    return cell;
}

std::optional<std::string> VLSourceStoredDataViewController::titleForHeaderInSection(
    ui::TableView& tableView,
    int64_t section) {
    if (!showsPrivacySection())
        return Base::titleForHeaderInSection(tableView, section);
    if (section == 0)
        return std::nullopt;
    return Base::titleForHeaderInSection(tableView, section - 1);
}

double VLSourceStoredDataViewController::heightForHeaderInSection(ui::TableView& tableView,
                                                                  int64_t section) {
    if (!showsPrivacySection())
        return Base::heightForHeaderInSection(tableView, section);
    // Goes through a virtual method so that a subclass can change the heights while the check for
    // the extra section stays here.
    return privacySectionHeaderHeight(tableView, section);
}

double VLSourceStoredDataViewController::privacySectionHeaderHeight(ui::TableView& tableView,
                                                                    int64_t section) {
    // Section 0 borrows the height of the base class's first section; the others map back, so 1
    // asks for 0 and 2 asks for 1.
    return Base::heightForHeaderInSection(tableView, section == 0 ? 0 : section - 1);
}

void VLSourceStoredDataViewController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                               const ui::IndexPath& indexPath) {
    if (showsPrivacySection() && indexPath.section == 0) {
        // The URL is opened only if it parses and a shared application exists; the row is
        // deselected in either case, and the base class does not hear of the tap.
        if (auto url = base::URL::parse(privacyURL()); url && ui::Application::shared())
            ui::Application::shared()->openURL(*url);
        tableView.deselectRowAtIndexPath(indexPath, true);
        return;
    }
    Base::didSelectRowAtIndexPath(tableView, indexPath);
}
