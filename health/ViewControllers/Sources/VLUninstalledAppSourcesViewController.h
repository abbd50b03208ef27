#pragma once
// The app sources whose app is no longer installed; a row opens the app's
// stored data. Fetched on every appearance; pops itself once none is left.

#include <memory>
#include <string>
#include <vector>

#include "health/PVSource.h"
#include "healthui/PVTableViewController.h"

class VLProfile;

namespace gfx {
class Image;
}

class VLUninstalledAppSourcesViewController : public healthui::PVTableViewController {
  public:
    VLUninstalledAppSourcesViewController()
        : healthui::PVTableViewController(ui::TableViewStyle::Grouped) {}

    std::string className() const override { return "VLUninstalledAppSourcesViewController"; }

    const std::shared_ptr<VLProfile>& profile() const { return profile_; }
    void setProfile(std::shared_ptr<VLProfile> profile) { profile_ = std::move(profile); }
    const std::vector<health::PVSource>& uninstalledSources() const { return uninstalledSources_; }
    void setUninstalledSources(std::vector<health::PVSource> sources) {
        uninstalledSources_ = std::move(sources);
    }

    void reloadSources();
    static std::vector<health::PVSource> _uninstalledSourcesFromSources(
        const std::vector<health::PVSource>& sources);
    // The generic app icon, made once.
    static std::shared_ptr<gfx::Image> uninistalledAppImage();

    // ui::ViewController:
    void viewWillAppear(bool animated) override;

    // ui::TableViewDataSource:
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;

    // ui::TableViewDelegate:
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  private:
    std::shared_ptr<VLProfile> profile_;
    std::vector<health::PVSource> uninstalledSources_;
};
