/*
 * Loads the authorization records of one sample and shows them as a grouped table with an allowed
 * section, a disallowed section and a reset row. Creation starts the first read; its answer is
 * sorted into two lists off to the side and published on the main queue, where the table reads
 * them. The table methods share one section lookup, so row counts, identifiers and texts agree on
 * what an empty list means. Choosing the reset row clears the stored choices and, on success, runs
 * the same read again.
 */
#include "ViewControllers/Sources/VLAppAccessListViewController.h"

#include <algorithm>

#include "ViewControllers/GeneralUIElements/VLIcons.h"
#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/Logger.h"
#include "base/Make.h"
#include "base/StringFormat.h"
#include "health/PVAuthorizationRecord.h"
#include "health/PVHealthStore.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVUIFonts.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"

namespace {

constexpr const char* kAppTable = "Tivoran-Localizable";
// These values are table section indexes, so they must stay in step with the count of 3 returned
// by numberOfSectionsInTableView.
constexpr int64_t kAllowedSection = 0;
constexpr int64_t kDisallowedSection = 1;
constexpr int64_t kResetSection = 2;

const base::Logger& authorizationLog() {
    static const base::Logger log("Health", "authorization");
    return log;
}

std::string appText(const std::string& key) {
    return base::localizedString(key, kAppTable, "");
}

}  // namespace

VLAppAccessListViewController::VLAppAccessListViewController(
    health::PVSamplePtr sample,
    std::shared_ptr<health::PVHealthStore> healthStore)
    : healthui::PVTableViewController(ui::TableViewStyle::Grouped),
      healthStore_(std::move(healthStore)),
      sample_(std::move(sample)) {}

void VLAppAccessListViewController::didCreate() {
    healthui::PVTableViewController::didCreate();
    // The read takes shared_from_this, which needs an owning shared_ptr and so cannot be called
    // from the constructor.
    refreshAppAuthorizationData();
}

void VLAppAccessListViewController::viewDidLoad() {
    healthui::PVTableViewController::viewDidLoad();
    tableView()->setEstimatedRowHeight(healthui::PVTableViewDefaultRowHeight);
    tableView()->setRowHeight(ui::TableViewAutomaticDimension);
}

// The font is looked up on first use and then kept, so that rows don't ask for it again while
// scrolling.
const gfx::Font& VLAppAccessListViewController::bodyFont() {
    if (!bodyFont_)
        bodyFont_ = healthui::pv_preferredFontForTextStyle(gfx::TextStyle::Body);
    return *bodyFont_;
}

void VLAppAccessListViewController::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    healthui::PVTableViewController::traitCollectionDidChange(previous);
    // Dropping the cached font makes the next bodyFont call fetch one for the new text size. A
    // font given through setBodyFont is dropped as well.
    if (healthui::PVUIPreferredContentSizeCategoryDidChange(previous, traitCollection()))
        bodyFont_.reset();
}

void VLAppAccessListViewController::refreshAppAuthorizationData() {
    // The block keeps the screen until the store has answered.
    auto self = std::static_pointer_cast<VLAppAccessListViewController>(shared_from_this());
    healthStore_->retrieveAllAuthorizationRecordsForSample(
        sample_,
        [self](std::map<health::PVSource, int64_t> statuses, std::optional<base::Error> error) {
            // On failure both lists stay as they were and the error is only logged.
            if (error) {
                base::DispatchQueue::main()->async([self, error] {
                    authorizationLog().error(base::format(
                        "Failed to retrieve authorization records for sample: %@ with error: %@",
                        self->sample_->UUID().uuidString(), error->localizedDescription()));
                });
                return;
            }
            // The reference stays valid through the block because self keeps the sample alive.
            const health::PVSource& writer = self->sample_->source();
            std::vector<health::PVSource> allowed, disallowed;
            // Turns false when the store holds a status for the writing app that is neither
            // allowed nor not allowed; the app is then left out of both lists.
            bool mayAddWriter = true;
            for (const auto& [source, status] : statuses) {
                if (status == health::PVObjectAuthorizationStatusAllowed)
                    allowed.push_back(source);
                else if (status == health::PVObjectAuthorizationStatusNotAllowed)
                    disallowed.push_back(source);
                else if (source == writer)
                    mayAddWriter = false;
            }
            auto listed = [&writer](const std::vector<health::PVSource>& list) {
                return std::find(list.begin(), list.end(), writer) != list.end();
            };
            // Adds the writing app when the store returned nothing for it, and the two searches
            // prevent a duplicate. With A allowed, B not allowed and writer C absent from the map,
            // the result is allowed = A, C and disallowed = B. If C came back with some other
            // status, allowed would be just A.
            if (mayAddWriter && !listed(allowed) && !listed(disallowed))
                allowed.push_back(writer);
            // The lists are copied into the block and assigned on the main queue, so the table's
            // data doesn't change while the table is reading it.
            base::DispatchQueue::main()->async([self, allowed, disallowed] {
                self->allowedApps_ = allowed;
                self->disallowedApps_ = disallowed;
                // The answer can arrive before the view is loaded, since the read starts at
                // creation. The lists are stored anyway, and calling tableView() is avoided until
                // there is a view to reload.
                if (self->isViewLoaded())
                    self->tableView()->reloadData();
            });
        });
}

void VLAppAccessListViewController::resetAccess() {
    auto self = std::static_pointer_cast<VLAppAccessListViewController>(shared_from_this());
    // The lists are read again just on success; after a failure the rows keep showing the choices
    // last read.
    healthStore_->resetSelectedObjectAuthorizationStatuses(
        {sample_}, [self](bool success, std::optional<base::Error> error) {
            if (success) {
                self->refreshAppAuthorizationData();
                return;
            }
            authorizationLog().error(
                base::format("Failed to reset authorization for sample: %@ with error: %@",
                             self->sample_->UUID().uuidString(),
                             error ? error->localizedDescription() : std::string("unknown")));
        });
}

// Returns null for a section that shows no apps, which is how callers tell the reset section from
// an app section. The pointer refers to a member vector whose contents change with the next
// refresh, so use it at once and don't keep it.
const std::vector<health::PVSource>* VLAppAccessListViewController::appsInSection(
    int64_t section) const {
    if (section == kAllowedSection)
        return &allowedApps_;
    if (section == kDisallowedSection)
        return &disallowedApps_;
    return nullptr;
}

int64_t VLAppAccessListViewController::numberOfSectionsInTableView(ui::TableView&) {
    return 3;
}

int64_t VLAppAccessListViewController::numberOfRowsInSection(ui::TableView&, int64_t section) {
    // An empty list still takes one row, for the placeholder text. With three allowed apps and
    // none disallowed, the sections have 3, 1 and 1 rows.
    if (const auto* apps = appsInSection(section))
        return apps->empty() ? 1 : static_cast<int64_t>(apps->size());
    return section == kResetSection ? 1 : 0;
}

std::optional<std::string> VLAppAccessListViewController::titleForHeaderInSection(ui::TableView&,
                                                                                  int64_t section) {
    if (section == kAllowedSection)
        return appText("CCD_SHARED_WITH_APP");
    if (section == kDisallowedSection)
        return appText("CCD_NOT_SHARED_WITH_APP");
    return std::nullopt;
}

// Placeholder, app and reset rows get separate identifiers, so each kind is reused among its own.
std::optional<std::string> VLAppAccessListViewController::identifierForCellInSection(
    int64_t section) const {
    if (const auto* apps = appsInSection(section))
        return apps->empty() ? "VLAppAccessListNoneCell" : "VLAppAccessListAppCell";
    if (section == kResetSection)
        return "VLAppAccessListResetAllCell";
    return std::nullopt;
}

std::string VLAppAccessListViewController::textForCellAtIndexPath(
    const ui::IndexPath& indexPath) const {
    if (const auto* apps = appsInSection(indexPath.section)) {
        // This check must come before the lookup below: the placeholder is row 0 of an empty
        // vector, and at() would throw for it.
        if (apps->empty())
            return appText("NO_APPS_TO_SHOW");
        return apps->at(indexPath.row).name();
    }
    return appText("RESET_SHARING");
}

std::shared_ptr<ui::TableViewCell> VLAppAccessListViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    std::string identifier = identifierForCellInSection(indexPath.section).value_or("");
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
    // Just the reset row highlights on touch, because app rows have no action here.
    cell->setSelectionStyle(indexPath.section == kResetSection
                                ? ui::TableViewCellSelectionStyle::Default
                                : ui::TableViewCellSelectionStyle::None);
    const auto* apps = appsInSection(indexPath.section);
    // Sets null explicitly for rows without an app, so a reused cell can't keep an earlier icon.
    cell->imageView()->setImage(apps && !apps->empty() ? VLIconForSource(&apps->at(indexPath.row))
                                                       : nullptr);
    cell->textLabel()->setText(textForCellAtIndexPath(indexPath));
    cell->textLabel()->setFont(bodyFont());
    return cell;
}

void VLAppAccessListViewController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                            const ui::IndexPath& indexPath) {
    if (indexPath.section == kResetSection)
        resetAccess();
    // Runs for every section, so the reset row doesn't stay highlighted while the store works.
    tableView.deselectRowAtIndexPath(indexPath, true);
}
