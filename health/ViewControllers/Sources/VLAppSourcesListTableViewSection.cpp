/*
 * Fills a table section with the installed apps that are health data sources, plus one row leading
 * to the uninstalled ones. Each appearance or return to the foreground asks the store again; the
 * answer goes to the main queue, is split by installed state and reloads the table. Until a first
 * answer arrives the installed list is unset, which is distinct from empty and shows a spinner.
 * Row count, cells and selection all read that same state, so their conditions must change
 * together.
 */
#include "ViewControllers/Sources/VLAppSourcesListTableViewSection.h"

#include "VLProfile.h"
#include "ViewControllers/GeneralUIElements/VLIcons.h"
#include "ViewControllers/Sources/VLAuthorizationSettingsViewController.h"
#include "ViewControllers/Sources/VLSourceCells.h"
#include "ViewControllers/Sources/VLSourceMessageViewController.h"
#include "ViewControllers/Sources/VLSourcesListCells.h"
#include "ViewControllers/Sources/VLUninstalledAppSourcesViewController.h"
#include "base/AppRegistry.h"
#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "health/PVHealthStore.h"
#include "health/PVLogging.h"
#include "healthui/PVAppImageManager.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVUIFonts.h"
#include "ui/lists/TableView.h"
#include "ui/views/ImageView.h"

namespace {

std::string tivoran(std::string_view key) {
    return base::localizedString(key, "Tivoran-Localizable");
}

}  // namespace

void VLAppSourcesListTableViewSection::reloadSources() {
    auto store = delegate()->profile()->healthStore();
    // The store's block can outlive the section, and a raw this doesn't keep it alive. The weak
    // token tells whether the section still exists.
    std::weak_ptr<int> alive = lifetime_;
    store->allSourcesWithCompletion([this, alive](std::vector<health::PVSource> sources,
                                                  std::optional<base::Error> error) {
        if (error) {
            health::PVLogTivoran().error("Sources not returned, " + error->localizedDescription());
            return;
        }
        base::DispatchQueue::main()->async([this, alive, sources = std::move(sources)] {
            // The token is checked on the main queue just before this is used; if it has expired,
            // the answer is dropped.
            if (alive.lock())
                setSources(health::PVHealthStore::pv_sourcesForAuthorizationWithSources(sources));
        });
    });
}

void VLAppSourcesListTableViewSection::setSources(const std::vector<health::PVSource>& sources) {
    // Cleared first, because the flag is only ever raised in the loop and would otherwise keep a
    // value from an earlier load.
    uninstalledSourcesExist_ = false;
    std::vector<health::PVSource> installed;
    for (const auto& source : sources) {
        if (VLSourceIsInstalled(source))
            installed.push_back(source);
        else
            uninstalledSourcesExist_ = true;
    }
    // Even an empty result sets the optional, which ends the spinner state.
    installedSources_ = std::move(installed);
    delegate()->reloadTable();
}

void VLAppSourcesListTableViewSection::viewWillAppear(bool animated) {
    VLTableViewSection::viewWillAppear(animated);
    reloadSources();
}

void VLAppSourcesListTableViewSection::applicationWillEnterForeground() {
    reloadSources();
    // Permissions may have changed while the app was in the background, so the settings screen
    // last opened from here is reloaded too.
    if (settingsViewController_)
        settingsViewController_->reloadAuthorizationSettings();
    VLTableViewSection::applicationWillEnterForeground();
}

// One row stands for the spinner before loading. Afterwards, three installed apps give 3 rows, or
// 4 if uninstalled sources exist. With no installed apps there is one row either way: cellForRow
// makes it the uninstalled link or the placeholder.
int64_t VLAppSourcesListTableViewSection::numberOfRows() {
    if (!installedSources_)
        return 1;
    const auto n = static_cast<int64_t>(installedSources_->size());
    if (n == 0)
        return 1;
    return n + (uninstalledSourcesExist_ ? 1 : 0);
}

std::optional<std::string> VLAppSourcesListTableViewSection::titleForHeader() {
    return tivoran("APPS_LIST_HEADER");
}

std::optional<std::string> VLAppSourcesListTableViewSection::titleForFooter() {
    return tivoran("APPS_LIST_EXPLANATION");
}

double VLAppSourcesListTableViewSection::estimatedHeightForRow(int64_t) {
    return healthui::PVTableViewDefaultRowHeight;
}

std::shared_ptr<ui::TableViewCell> VLAppSourcesListTableViewSection::cellForRow(
    int64_t row,
    ui::TableView& table) {
    if (!installedSources_)
        return VLSourcesSpinnerCell(table);
    const auto n = static_cast<int64_t>(installedSources_->size());
    // Rows past the installed apps are the link or the placeholder. With an empty list row 0
    // already lands here, so the indexing further down stays within the vector.
    if (row >= n) {
        if (!uninstalledSourcesExist_)
            return VLSourcesNoneCell(table);
        auto cell = VLSourcesPlainCell(table, kUninstalledSourcesIdentifier);
        cell->textLabel()->setText(tivoran("UNINSTALLED_APPS"));
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<VLAppSourcesListTableViewSectionCell>(
        table.dequeueReusableCellWithIdentifier(
            VLAppSourcesListTableViewSectionCell::kReuseIdentifier));
    if (!cell)
        cell = base::make<VLAppSourcesListTableViewSectionCell>();
    const auto& source = (*installedSources_)[static_cast<size_t>(row)];
    // The cell must know its source before the icon is requested, since the icon's completion
    // compares against it.
    cell->setSource(source);
    // A connected gym source is listed under a shared name in place of its own.
    cell->textLabel()->setText(source._isConnectedGymSource() ? health::PVConnectedGymSourceName()
                                                              : source.name());
    cell->textLabel()->setFont(healthui::pv_preferredFontForTextStyle(gfx::TextStyle::Body));
    // A weak reference keeps a pending icon load from holding on to a cell the table has let go.
    std::weak_ptr<VLAppSourcesListTableViewSectionCell> weakCell = cell;
    healthui::PVAppImageManager::sharedImageManager()->loadAppIconForIdentifier(
        source.bundleIdentifier(),
        [weakCell, bundle = source.bundleIdentifier()](std::shared_ptr<gfx::Image> image,
                                                       std::optional<base::Error>) {
            auto cell = weakCell.lock();
            // The cell may have been reused for another app by the time the icon arrives.
            // Comparing bundle identifiers discards an icon meant for the earlier row.
            if (cell && cell->source() && cell->source()->bundleIdentifier() == bundle) {
                cell->imageView()->setImage(image);
                cell->setNeedsLayout();
            }
        });
    return cell;
}

// Opens the screen that belongs to the row and calls the completion exactly once on every path.
// The spinner and the placeholder push nothing.
void VLAppSourcesListTableViewSection::didSelectRow(int64_t row,
                                                    const std::shared_ptr<ui::TableViewCell>& cell,
                                                    SelectionCompletion completion) {
    if (!installedSources_ && row == 0) {
        completion(false, false);
        return;
    }
    auto profile = delegate()->profile();
    // The link row is recognized by its cell's reuse identifier, not by its index, so this
    // identifier must be the one cellForRow uses. Without a cell the test fails and nothing is
    // pushed for that row.
    if (cell &&
        cell->reuseIdentifier() == std::optional<std::string>(kUninstalledSourcesIdentifier)) {
        auto list = base::make<VLUninstalledAppSourcesViewController>();
        list->setProfile(profile);
        list->setTitle(tivoran("UNINSTALLED_APPS"));
        delegate()->pushViewController(list);
        completion(false, false);
        return;
    }
    if (installedSources_ && !installedSources_->empty() &&
        row < static_cast<int64_t>(installedSources_->size())) {
        const auto& source = (*installedSources_)[static_cast<size_t>(row)];
        std::optional<base::InstalledApp> app;
        // The registry is asked just for sources that are applications. Other sources, and
        // applications it doesn't find, leave app empty and get the message screen below.
        if (source._isApplication())
            app = base::AppRegistry::appWithBundleIdentifier(source.bundleIdentifier());
        if (app) {
            // Kept in a member so that a return to the foreground can reload it.
            settingsViewController_ = base::make<VLAuthorizationSettingsViewController>(
                profile, ui::TableViewStyle::Plain);
            settingsViewController_->setSource(source);
            // Both descriptions come from the app's own info entries, which is why the settings
            // screen needs a registry entry and not just a source.
            settingsViewController_->setShareDescription(
                app->infoString("PVHealthShareUsageDescription"));
            settingsViewController_->setUpdateDescription(
                app->infoString("PVHealthUpdateUsageDescription"));
            delegate()->pushViewController(settingsViewController_);
        } else {
            delegate()->pushViewController(base::make<VLSourceMessageViewController>(1));
        }
    }
    completion(true, false);
}
