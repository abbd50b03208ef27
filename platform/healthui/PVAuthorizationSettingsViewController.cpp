/*
 * Lists the health data types a source has asked to share or read, each with a switch, plus a row
 * that turns all of them on or off and the source's usage texts. setSource starts a load from the
 * store, and handleRecords turns the answer into two sorted code lists and two maps of switch
 * states. A change goes into the maps first and is then saved from them; a failed save loads the
 * store's state again. The table works from sections_, a snapshot of the visible section kinds
 * taken whenever it asks for the number of sections.
 */
#include "healthui/PVAuthorizationSettingsViewController.h"

#include <algorithm>

#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "health/PVHealthStore.h"
#include "health/PVLogging.h"
#include "health/PVObjectType.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVUIFonts.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"

namespace healthui {

namespace {

constexpr const char* kSwitchCellIdentifier = "PVAuthorizationSwitchCell";
constexpr const char* kTurnAllCellIdentifier = "PVAuthorizationTurnAllCell";
constexpr const char* kDescriptionCellIdentifier = "PVAuthorizationDescriptionCell";

// Falls back step by step: the display name, then the type's identifier, then the bare number for
// a code without a known type, so every row has some text.
std::string typeName(int64_t code) {
    auto type = health::PVObjectType::dataTypeWithCode(code);
    if (!type)
        return std::to_string(code);
    if (auto displayType =
            PVDisplayTypeController::sharedInstance()->displayTypeForObjectType(type))
        return displayType->displayName();
    return type->identifier();
}

}  // namespace

PVAuthorizationSettingsViewController::PVAuthorizationSettingsViewController(
    std::shared_ptr<health::PVHealthStore> healthStore,
    ui::TableViewStyle style)
    : PVTableViewController(style), healthStore_(std::move(healthStore)) {}

// The load takes a weak reference to this controller, so it has to be owned by a shared_ptr by
// now. Rows already shown stay until the new records arrive.
void PVAuthorizationSettingsViewController::setSource(health::PVSource source) {
    source_ = std::move(source);
    setTitle(source_->name());
    reloadAuthorizationSettings();
}

void PVAuthorizationSettingsViewController::setShareDescription(std::optional<std::string> text) {
    shareDescription_ = std::move(text);
    // Before the view is loaded there is no table to refresh; the stored text is read when the
    // rows are first built.
    if (isViewLoaded())
        tableView()->reloadData();
}

void PVAuthorizationSettingsViewController::setUpdateDescription(std::optional<std::string> text) {
    updateDescription_ = std::move(text);
    if (isViewLoaded())
        tableView()->reloadData();
}

void PVAuthorizationSettingsViewController::viewDidLoad() {
    PVTableViewController::viewDidLoad();
    tableView()->setEstimatedRowHeight(44);
}

void PVAuthorizationSettingsViewController::reloadAuthorizationSettings() {
    if (!source_ || !healthStore_)
        return;
    // Held weakly so that a pending request does not keep a closed controller alive. The pointer
    // is of the base type, hence the cast after locking.
    auto weakSelf = std::weak_ptr<ui::ViewController>(weak_from_this());
    healthStore_->authorizationRecordsForBundleIdentifier(
        source_->bundleIdentifier(),
        [weakSelf](std::map<int64_t, health::PVAuthorizationRecord> records,
                   std::optional<base::Error> error) {
            if (error) {
                health::PVLogAuthorization().error("Authorization records not returned, " +
                                                   error->localizedDescription());
                // The lists and switches stay as they were when the load fails.
                return;
            }
            // Moves the work to the main queue, where the table and the state behind it are used.
            // The lambda is mutable so that the records can be moved out of it; from a const
            // capture they would be copied.
            base::DispatchQueue::main()->async([weakSelf, records = std::move(records)]() mutable {
                if (auto self = std::static_pointer_cast<PVAuthorizationSettingsViewController>(
                        weakSelf.lock()))
                    self->handleRecords(std::move(records));
            });
        });
}

void PVAuthorizationSettingsViewController::handleRecords(
    std::map<int64_t, health::PVAuthorizationRecord> records) {
    // Everything is rebuilt from the answer, so a type that is no longer requested disappears. A
    // type requested for both sharing and reading goes into both lists and both maps.
    sharingTypes_.clear();
    readingTypes_.clear();
    sharing_.clear();
    reading_.clear();
    for (const auto& [code, record] : records) {
        if (record.requestedSharing) {
            sharingTypes_.push_back(code);
            // One stored status covers both directions; it is split into two switches here and put
            // together again in save.
            sharing_[code] = health::PVAuthorizationStatusAllowsSharing(record.status);
        }
        if (record.requestedReading) {
            readingTypes_.push_back(code);
            reading_[code] = health::PVAuthorizationStatusAllowsReading(record.status);
        }
    }
    auto byName = [](int64_t a, int64_t b) { return typeName(a) < typeName(b); };
    // The map delivers codes in ascending order, and the stable sort keeps that order for types
    // with the same name.
    std::stable_sort(sharingTypes_.begin(), sharingTypes_.end(), byName);
    std::stable_sort(readingTypes_.begin(), readingTypes_.end(), byName);
    loaded_ = true;
    if (isViewLoaded())
        tableView()->reloadData();
}

// The order here is the order on screen, and a section without rows is left out. With reading
// types alone and no usage text, section 0 is the turn-all row and section 1 the reading list.
std::vector<int64_t> PVAuthorizationSettingsViewController::sectionsForAuthController() {
    std::vector<int64_t> kinds;
    if (!sharingTypes_.empty() || !readingTypes_.empty())
        kinds.push_back(SectionKindTurnAll);
    if (!sharingTypes_.empty())
        kinds.push_back(SectionKindSharing);
    if (!readingTypes_.empty())
        kinds.push_back(SectionKindReading);
    if (!usageDescriptions().empty())
        kinds.push_back(SectionKindUsageDescriptions);
    return kinds;
}

int64_t PVAuthorizationSettingsViewController::authorizationSectionForSection(
    int64_t section) const {
    // Gives -1 for an index outside the snapshot, which includes any index before the table has
    // first asked for its sections.
    if (section < 0 || section >= static_cast<int64_t>(sections_.size()))
        return -1;
    return sections_[static_cast<size_t>(section)];
}

const std::vector<int64_t>& PVAuthorizationSettingsViewController::typesOfKind(int64_t kind) const {
    // The result is a reference, so the empty list has to outlive the call.
    static const std::vector<int64_t> none;
    if (kind == SectionKindSharing)
        return sharingTypes_;
    if (kind == SectionKindReading)
        return readingTypes_;
    return none;
}

std::vector<std::string> PVAuthorizationSettingsViewController::usageDescriptions() const {
    std::vector<std::string> texts;
    // The share text comes before the update text, and a missing or empty one takes no row, so the
    // update text can be row 0.
    for (const auto* text : {&shareDescription_, &updateDescription_}) {
        if (*text && !(*text)->empty())
            texts.push_back(**text);
    }
    return texts;
}

std::string PVAuthorizationSettingsViewController::sourceName() const {
    return source_ ? source_->name() : std::string();
}

bool PVAuthorizationSettingsViewController::allEnabled() const {
    auto on = [](const auto& entry) { return entry.second; };
    // all_of is true for an empty map, so a source that asked only to read is judged by its
    // reading switches alone.
    return std::all_of(sharing_.begin(), sharing_.end(), on) &&
           std::all_of(reading_.begin(), reading_.end(), on);
}

void PVAuthorizationSettingsViewController::setAllEnabled(bool enabled) {
    std::vector<int64_t> codes;
    // The maps are changed before save is called, because save reads the new states from them.
    for (auto& [code, on] : sharing_) {
        on = enabled;
        codes.push_back(code);
    }
    for (auto& [code, on] : reading_) {
        on = enabled;
        // A type in both maps is listed once, since save writes its sharing and reading states
        // together.
        if (!sharing_.count(code))
            codes.push_back(code);
    }
    save(std::move(codes));
    if (isViewLoaded())
        tableView()->reloadData();
}

// The kind has to be sharing or reading, as any kind but sharing selects the reading map. An
// unknown code or an unchanged value ends here without a write to the store.
void PVAuthorizationSettingsViewController::setEnabled(int64_t kind,
                                                       int64_t typeCode,
                                                       bool enabled) {
    auto& states = kind == SectionKindSharing ? sharing_ : reading_;
    auto it = states.find(typeCode);
    if (it == states.end() || it->second == enabled)
        return;
    it->second = enabled;
    save({typeCode});
    // The turn-all row's text may change.
    if (isViewLoaded()) {
        // Reloads just the turn-all row, looked up by kind because its section number depends on
        // the snapshot, and leaves the switch cells alone.
        for (size_t s = 0; s < sections_.size(); ++s) {
            if (sections_[s] == SectionKindTurnAll)
                tableView()->reloadRowsAtIndexPaths({ui::IndexPath(static_cast<int64_t>(s), 0)},
                                                    ui::TableViewRowAnimation::None);
        }
    }
}

// Writes the full status of each given type from both maps, not just the direction that changed.
// Turning sharing off for a type whose reading is on saves (false, true), so reading is kept; a
// direction that was not requested counts as false.
void PVAuthorizationSettingsViewController::save(std::vector<int64_t> typeCodes) {
    if (!source_ || typeCodes.empty())
        return;
    std::vector<std::pair<health::PVObjectTypePtr, int64_t>> statuses;
    for (int64_t code : typeCodes) {
        auto type = health::PVObjectType::dataTypeWithCode(code);
        // A code without a known type cannot be saved and is skipped; the others still go through.
        if (!type)
            continue;
        auto share = sharing_.find(code);
        auto read = reading_.find(code);
        statuses.emplace_back(type, health::PVInternalAuthorizationStatusMake(
                                        share != sharing_.end() && share->second,
                                        read != reading_.end() && read->second));
    }
    auto weakSelf = std::weak_ptr<ui::ViewController>(weak_from_this());
    healthStore_->setAuthorizationStatuses(
        std::move(statuses), source_->bundleIdentifier(),
        [weakSelf](bool success, std::optional<base::Error> error) {
            // Nothing is left to do on success, since the maps already hold the new states. After
            // a failure they are ahead of the store, so they are loaded again.
            if (success)
                return;
            health::PVLogAuthorization().error(
                "Authorization statuses not saved: " +
                (error ? error->localizedDescription() : std::string("unknown error")));
            // Show what the store really holds.
            base::DispatchQueue::main()->async([weakSelf] {
                if (auto self = std::static_pointer_cast<PVAuthorizationSettingsViewController>(
                        weakSelf.lock()))
                    self->reloadAuthorizationSettings();
            });
        });
}

int64_t PVAuthorizationSettingsViewController::numberOfSectionsInTableView(ui::TableView&) {
    // The only place where the snapshot is taken. The other table methods translate section
    // numbers through it, so numbers and kinds stay matched until the table asks again, even if
    // the lists change in between.
    sections_ = sectionsForAuthController();
    return static_cast<int64_t>(sections_.size());
}

int64_t PVAuthorizationSettingsViewController::numberOfRowsInSection(ui::TableView&,
                                                                     int64_t section) {
    switch (authorizationSectionForSection(section)) {
        case SectionKindTurnAll:
            return 1;
        case SectionKindSharing:
        case SectionKindReading:
            return static_cast<int64_t>(
                typesOfKind(authorizationSectionForSection(section)).size());
        case SectionKindUsageDescriptions:
            return static_cast<int64_t>(usageDescriptions().size());
        default:
            return 0;
    }
}

std::shared_ptr<ui::TableViewCell> PVAuthorizationSettingsViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    const int64_t kind = authorizationSectionForSection(indexPath.section);
    const auto row = static_cast<size_t>(indexPath.row);
    if (kind == SectionKindSharing || kind == SectionKindReading) {
        auto cell = std::dynamic_pointer_cast<PVSwitchTableViewCell>(
            tableView.dequeueReusableCellWithIdentifier(kSwitchCellIdentifier));
        // Also covers a cell of another class, for which the cast gives null.
        if (!cell)
            cell = base::make<PVSwitchTableViewCell>(ui::TableViewCellStyle::Default,
                                                     std::string(kSwitchCellIdentifier));
        cell->setDelegate(base::sharedFrom<PVSwitchTableViewCellDelegate>(this));
        // The row is not checked here; it relies on numberOfRowsInSection having counted the same
        // list.
        const int64_t code = typesOfKind(kind)[row];
        cell->setDisplayText(typeName(code));
        const auto& states = kind == SectionKindSharing ? sharing_ : reading_;
        // at() throws for a missing code, but handleRecords fills each list together with its map,
        // so every listed code has a state.
        cell->setOn(states.at(code));
        return cell;
    }
    if (kind == SectionKindUsageDescriptions) {
        auto cell = tableView.dequeueReusableCellWithIdentifier(kDescriptionCellIdentifier);
        if (!cell)
            cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                                 std::string(kDescriptionCellIdentifier));
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->textLabel()->setNumberOfLines(0);
        cell->textLabel()->setFont(pv_preferredFontForTextStyle(gfx::TextStyle::Body));
        cell->textLabel()->setText(usageDescriptions()[row]);
        return cell;
    }
    // Reached for any kind not handled above, which in a counted section means the turn-all row.
    auto cell = tableView.dequeueReusableCellWithIdentifier(kTurnAllCellIdentifier);
    if (!cell)
        cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                             std::string(kTurnAllCellIdentifier));
    cell->textLabel()->setFont(pv_preferredFontForTextStyle(gfx::TextStyle::Body));
    cell->textLabel()->setTextColor(view()->tintColor());
    // The text names what a tap will do, so it uses the same test as didSelectRowAtIndexPath.
    cell->textLabel()->setText(PVCorlithLocalizedString(
        allEnabled() ? "AUTHORIZATION_TURN_ALL_OFF" : "AUTHORIZATION_TURN_ALL_ON"));
    return cell;
}

std::optional<std::string> PVAuthorizationSettingsViewController::titleForHeaderInSection(
    ui::TableView&,
    int64_t section) {
    switch (authorizationSectionForSection(section)) {
        case SectionKindSharing:
            return base::format(PVCorlithLocalizedString("AUTHORIZATION_SHARING_HEADER_%@"),
                                sourceName());
        case SectionKindReading:
            return base::format(PVCorlithLocalizedString("AUTHORIZATION_READING_HEADER_%@"),
                                sourceName());
        case SectionKindUsageDescriptions:
            return PVCorlithLocalizedString("AUTHORIZATION_USAGE_DESCRIPTIONS_HEADER");
        default:
            return std::nullopt;
    }
}

void PVAuthorizationSettingsViewController::didSelectRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    // With mixed switches allEnabled is false, so the first tap turns everything on and the next
    // turns everything off. Tapping any other row only clears the selection; types change through
    // their switches.
    if (authorizationSectionForSection(indexPath.section) == SectionKindTurnAll)
        setAllEnabled(!allEnabled());
    tableView.deselectRowAtIndexPath(indexPath, true);
}

void PVAuthorizationSettingsViewController::switchCellValueChanged(PVSwitchTableViewCell& cell,
                                                                   bool value) {
    if (!isViewLoaded())
        return;
    // Cells are reused for different types, so the type is found from the cell's present position,
    // not from the cell itself. Without a position the change is dropped.
    auto indexPath = tableView()->indexPathForCell(cell);
    if (!indexPath)
        return;
    const int64_t kind = authorizationSectionForSection(indexPath->section);
    const auto& types = typesOfKind(kind);
    const auto row = static_cast<size_t>(indexPath->row);
    // Sections that are not type lists give an empty list here, so they never reach setEnabled;
    // the test also stops a row beyond a list that has become shorter.
    if (row < types.size())
        setEnabled(kind, types[row], value);
}

}  // namespace healthui
