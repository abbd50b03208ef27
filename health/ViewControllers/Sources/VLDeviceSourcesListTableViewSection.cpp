/*
 * Merges health sources and devices into one list sorted by name and opens the screen that suits
 * the tapped entry. reloadSources starts two independent fetches that can finish in either order;
 * each replaces its own half on the main queue and passes the other half back unchanged to
 * setSources, which rebuilds the list and reloads the table. Until the first rebuild identifiers_
 * is unset, which the row methods show as a spinner. Afterwards an empty list shows a single
 * placeholder row.
 */
#include "ViewControllers/Sources/VLDeviceSourcesListTableViewSection.h"

#include <algorithm>

#include "VLProfile.h"
#include "ViewControllers/GeneralUIElements/VLIcons.h"
#include "ViewControllers/Sources/VLDeviceStoredDataViewController.h"
#include "ViewControllers/Sources/VLLocalDeviceStoredDataViewController.h"
#include "ViewControllers/Sources/VLSourcesListCells.h"
#include "ViewControllers/Sources/VLWatchStoredDataViewController.h"
#include "base/Collation.h"
#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "health/PVBehavior.h"
#include "health/PVHealthStore.h"
#include "health/PVLogging.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVIngestSettingsViewController.h"
#include "ui/lists/TableView.h"
#include "ui/views/ImageView.h"

void VLDeviceSourcesListTableViewSection::setUpWithTableViewController(
    VLTableViewController& controller) {
    reloadSources();
    VLTableViewSection::setUpWithTableViewController(controller);
}

void VLDeviceSourcesListTableViewSection::applicationWillEnterForeground() {
    reloadSources();
    VLTableViewSection::applicationWillEnterForeground();
}

// The callbacks capture a bare this, so each one checks lifetime_ on the main queue before
// touching the section. A failure of either first request is logged and leaves the list as it was.
void VLDeviceSourcesListTableViewSection::reloadSources() {
    auto store = delegate()->profile()->healthStore();
    std::weak_ptr<int> alive = lifetime_;
    store->allSourcesWithCompletion(
        [this, alive](std::vector<health::PVSource> sources, std::optional<base::Error> error) {
            if (error) {
                health::PVLogTivoran().error("Sources for devices not returned, " +
                                             error->localizedDescription());
                return;
            }
            base::DispatchQueue::main()->async([this, alive, sources = std::move(sources)] {
                // devices_ is read here on the main queue, not when the request starts, so devices
                // that arrived in the meantime are kept.
                if (alive.lock())
                    setSources(health::PVHealthStore::pv_sourcesForDevicesWithSources(sources),
                               devices_);
            });
        });
    std::weak_ptr<health::PVHealthStore> weakStore = store;
    store->healthPeripheralsWithFilter(
        health::PVHealthPeripheralFilterPaired,
        [this, alive, weakStore](std::vector<health::PVHealthPeripheral> peripherals,
                                 std::optional<base::Error> error) {
            if (error) {
                health::PVLogTivoran().error("BTLE services not returned, " +
                                             error->localizedDescription());
                return;
            }
            // The nested request needs the store again, but the callback holds it weakly and stops
            // if it has gone.
            auto store = weakStore.lock();
            if (!store)
                return;
            // Being a set, it asks once for an identifier that several peripherals share.
            std::set<std::string> identifiers;
            for (const auto& peripheral : peripherals) {
                if (peripheral.type == health::PVHealthPeripheralTypeSensor)
                    identifiers.insert(peripheral.identifier.uuidString());
            }
            // Added whatever the peripherals are, so the device fetch has at least one identifier
            // even when no sensor is paired.
            identifiers.insert(health::PVDeviceConnectedGymIdentifier);
            store->_fetchDevicesMatchingProperty(
                health::PVDevicePropertyKeyLocalIdentifier, std::move(identifiers),
                [this, alive](std::vector<health::PVDevice> devices, std::optional<base::Error>) {
                    base::DispatchQueue::main()->async(
                        [this, alive, devices = std::move(devices)]() mutable {
                            if (alive.lock())
                                setSources(sources_, std::move(devices));
                        });
                });
        });
}

// Both lists come in by value, so a caller can pass sources_ or devices_ itself without the
// assignments below disturbing its argument.
void VLDeviceSourcesListTableViewSection::setSources(std::vector<health::PVSource> sources,
                                                     std::vector<health::PVDevice> devices) {
    sources_ = std::move(sources);
    devices_ = std::move(devices);
    // Starts a fresh, empty set, which also marks loading as finished, even if no source turns up.
    identifiers_.emplace();
    std::vector<VLSource> list;
    for (const auto& source : sources_) {
        // Skipped before its identifier is recorded, so a connected gym source does not suppress a
        // device with the same identifier.
        if (source._isConnectedGymSource())
            continue;
        list.emplace_back(source, std::nullopt);
        identifiers_->insert(source.bundleIdentifier());
    }
    for (const auto& device : devices_) {
        // A device already represented by a listed source is left out. Sources A and B with
        // devices B and C give the rows A, B and C. A device without a local identifier cannot be
        // matched and is listed.
        if (!device.localIdentifier() || !identifiers_->count(*device.localIdentifier()))
            list.emplace_back(std::nullopt, device);
    }
    // The sort is stable, so entries whose names compare equal stay in the order they were added,
    // sources before devices.
    std::stable_sort(list.begin(), list.end(), [](const VLSource& a, const VLSource& b) {
        return base::localizedCaseInsensitiveCompare(a.name(), b.name()) ==
               base::ComparisonResult::OrderedAscending;
    });
    list_ = std::move(list);
    delegate()->reloadTable();
}

// Only the local device can be unselectable, and only where step counting is unavailable. An entry
// without a source, meaning a device, passes.
bool VLDeviceSourcesListTableViewSection::isSourceSelectable(
    const std::optional<health::PVSource>& source) {
    return !(source && source->_isLocalDevice() && !health::PVBehavior::isStepCountingAvailable());
}

int64_t VLDeviceSourcesListTableViewSection::numberOfRows() {
    // One row stands for either the spinner or the empty placeholder; cellForRow decides which.
    if (!identifiers_ || list_.empty())
        return 1;
    return static_cast<int64_t>(list_.size());
}

std::optional<std::string> VLDeviceSourcesListTableViewSection::titleForHeader() {
    return base::localizedString("DEVICES_LIST_HEADER", "Tivoran-Localizable");
}

double VLDeviceSourcesListTableViewSection::estimatedHeightForRow(int64_t) {
    return healthui::PVTableViewDefaultRowHeight;
}

std::shared_ptr<ui::TableViewCell> VLDeviceSourcesListTableViewSection::cellForRow(
    int64_t row,
    ui::TableView& table) {
    // Must be tested before the empty list, because list_ is also empty while loading.
    if (!identifiers_)
        return VLSourcesSpinnerCell(table);
    if (list_.empty())
        return VLSourcesNoneCell(table);
    const auto& entry = list_[static_cast<size_t>(row)];
    auto cell = VLSourcesPlainCell(table, kSourceCellIdentifier);
    // Style and accessory are set for both outcomes, since a reused cell may still carry those of
    // another row.
    const bool selectable = isSourceSelectable(entry.source());
    cell->setSelectionStyle(selectable ? ui::TableViewCellSelectionStyle::Default
                                       : ui::TableViewCellSelectionStyle::None);
    cell->setAccessoryType(selectable ? ui::TableViewCellAccessoryType::DisclosureIndicator
                                      : ui::TableViewCellAccessoryType::None);
    // setSources gives each entry either a source or a device, so without a device the source can
    // be dereferenced.
    cell->imageView()->setImage(entry.device() ? VLIconForDevice(*entry.device())
                                               : VLIconForSource(&*entry.source()));
    cell->textLabel()->setText(entry.name());
    return cell;
}

// Keeps the placeholder rows from being selected: with an empty list, row 0 is refused. The row is
// also refused when its source is not selectable.
std::optional<int64_t> VLDeviceSourcesListTableViewSection::willSelectRow(int64_t row) {
    if (list_.empty() || row < 0 || row >= static_cast<int64_t>(list_.size()))
        return std::nullopt;
    if (!isSourceSelectable(list_[static_cast<size_t>(row)].source()))
        return std::nullopt;
    return row;
}

void VLDeviceSourcesListTableViewSection::didSelectRow(int64_t row,
                                                       const std::shared_ptr<ui::TableViewCell>&,
                                                       SelectionCompletion completion) {
    // Rows without an entry open nothing, but the completion is still called, as it is on the
    // normal path.
    if (row < 0 || row >= static_cast<int64_t>(list_.size())) {
        completion(true, true);
        return;
    }
    // A copy, so the entry survives if list_ is replaced while the next screen is being prepared.
    const VLSource entry = list_[static_cast<size_t>(row)];
    auto profile = delegate()->profile();
    std::shared_ptr<ui::ViewController> next;
    if (const auto& source = entry.source()) {
        // The order decides the screen: a watch is recognised first, then sources without a
        // first-party bundle ID get the ingest settings, and the remaining sources get the local
        // device screen.
        if (source->_isQuenvarWatch()) {
            auto screen = base::make<VLWatchStoredDataViewController>(ui::TableViewStyle::Grouped);
            screen->setSource(*source);
            screen->setProfile(profile);
            next = screen;
        } else if (!source->_hasFirstPartyBundleID()) {
            next = base::make<healthui::PVSourceIngestSettingsViewController>(
                profile->healthStore(), profile->displayTypeController(), *source);
        } else {
            auto screen =
                base::make<VLLocalDeviceStoredDataViewController>(ui::TableViewStyle::Grouped);
            screen->setSource(*source);
            screen->setProfile(profile);
            next = screen;
        }
    } else if (entry.device() && entry.device()->_isConnectedGymDevice()) {
        // Tested before the general device case below, which would otherwise take connected gym
        // devices as well. This screen is also given the display name explicitly.
        auto screen = base::make<VLDeviceStoredDataViewController>();
        screen->setDevice(*entry.device());
        screen->setDisplayName(entry.device()->_connectedGymDeviceFullName());
        screen->setProfile(profile);
        next = screen;
    } else if (entry.device()) {
        next = base::make<healthui::PVDeviceIngestSettingsViewController>(
            profile->healthStore(), profile->displayTypeController(), *entry.device());
    }
    if (next)
        delegate()->pushViewController(next);
    completion(true, false);
}
