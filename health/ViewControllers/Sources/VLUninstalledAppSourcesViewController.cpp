/*
 * Asks the health store for its sources whenever the screen is about to appear and keeps those
 * whose app isn't installed, one row each. The store's completion hops to the main queue before it
 * touches uninstalledSources_, then either reloads the table or, with nothing left, pops the
 * screen. Icons load separately per cell and may arrive after the cell has moved on to another
 * source. A tapped row hands its source and the profile to a stored-data screen.
 */
#include "ViewControllers/Sources/VLUninstalledAppSourcesViewController.h"

#include "VLProfile.h"
#include "ViewControllers/GeneralUIElements/VLIcons.h"
#include "ViewControllers/Sources/VLSourceCells.h"
#include "ViewControllers/Sources/VLSourceStoredDataViewController.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "health/PVHealthStore.h"
#include "health/PVLogging.h"
#include "healthui/PVAppImageManager.h"
#include "ui/controllers/NavigationController.h"
#include "ui/lists/TableView.h"
#include "ui/views/ImageView.h"

void VLUninstalledAppSourcesViewController::viewWillAppear(bool animated) {
    healthui::PVTableViewController::viewWillAppear(animated);
    reloadSources();
}

std::vector<health::PVSource> VLUninstalledAppSourcesViewController::_uninstalledSourcesFromSources(
    const std::vector<health::PVSource>& sources) {
    std::vector<health::PVSource> uninstalled;
    for (const auto& source : sources) {
        if (!VLSourceIsInstalled(source))
            uninstalled.push_back(source);
    }
    return uninstalled;
}

std::shared_ptr<gfx::Image> VLUninstalledAppSourcesViewController::uninistalledAppImage() {
    // A function-local static: fetched on the first call and shared by later ones.
    static const auto image = healthui::PVAppImageManager::sharedImageManager()->genericAppIcon();
    return image;
}

void VLUninstalledAppSourcesViewController::reloadSources() {
    if (!profile_)
        return;
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    profile_->healthStore()->allSourcesWithCompletion([weakSelf](
                                                          std::vector<health::PVSource> sources,
                                                          std::optional<base::Error> error) {
        // On an error the list already shown stays as it was, and the screen isn't popped.
        if (error) {
            health::PVLogTivoran().error("Sources not returned, " + error->localizedDescription());
            return;
        }
        base::DispatchQueue::main()->async([weakSelf, sources = std::move(sources)] {
            auto self =
                std::static_pointer_cast<VLUninstalledAppSourcesViewController>(weakSelf.lock());
            if (!self)
                return;
            // Two filters in turn: the store first narrows the list to its sources for
            // authorization, then those whose app is installed are removed.
            self->uninstalledSources_ = _uninstalledSourcesFromSources(
                health::PVHealthStore::pv_sourcesForAuthorizationWithSources(sources));
            if (!self->uninstalledSources_.empty()) {
                // The fetch can finish before the view is loaded; the list is stored either way
                // and read when the table first draws.
                if (self->isViewLoaded())
                    self->tableView()->reloadData();
            } else if (auto navigation = self->navigationController()) {
                navigation->popViewControllerAnimated(true);
            }
        });
    });
}

int64_t VLUninstalledAppSourcesViewController::numberOfRowsInSection(ui::TableView&, int64_t) {
    return static_cast<int64_t>(uninstalledSources_.size());
}

std::shared_ptr<ui::TableViewCell> VLUninstalledAppSourcesViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<VLUninstalledAppSourcesViewCell>(
        tableView.dequeueReusableCellWithIdentifier(
            VLUninstalledAppSourcesViewCell::kReuseIdentifier));
    if (!cell)
        cell = base::make<VLUninstalledAppSourcesViewCell>();
    const auto& source = uninstalledSources_[static_cast<size_t>(indexPath.row)];
    cell->setSource(source);
    std::weak_ptr<VLUninstalledAppSourcesViewCell> weakCell = cell;
    healthui::PVAppImageManager::sharedImageManager()->loadAppIconForIdentifier(
        source.bundleIdentifier(),
        [weakCell, bundle = source.bundleIdentifier()](std::shared_ptr<gfx::Image> image,
                                                       std::optional<base::Error> error) {
            auto cell = weakCell.lock();
            // The cell may have been reused while the icon was loading. If it asked for app A's
            // icon and now shows app B, the bundle identifiers differ and A's image is dropped. On
            // an error the cell keeps the image it has.
            if (!error && cell && cell->source() && cell->source()->bundleIdentifier() == bundle) {
                cell->imageView()->setImage(image);
                cell->setNeedsLayout();
            }
        });
    return cell;
}

void VLUninstalledAppSourcesViewController::didSelectRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<VLUninstalledAppSourcesViewCell>(
        tableView.cellForRowAtIndexPath(indexPath));
    if (!cell || !cell->source())
        return;
    auto storedData = base::make<VLSourceStoredDataViewController>();
    // The source comes from the cell, not from the list by index, so the screen opened matches the
    // row as drawn. Source and profile are both in place before the push.
    storedData->setSource(*cell->source());
    storedData->setProfile(profile_);
    if (auto navigation = navigationController())
        navigation->pushViewController(storedData, true);
}
