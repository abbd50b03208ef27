#include "ViewControllers/Sources/VLSourcesViewController.h"

#include "VLProfile.h"
#include "VLTabBarIcons.h"
#include "VLUserActivityManager.h"
#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "health/PVHealthStore.h"
#include "ui/controls/TabBarItem.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"

VLSourcesViewController::VLSourcesViewController(std::shared_ptr<VLProfile> profile)
    : healthui::PVTableViewController(ui::TableViewStyle::Grouped), profile_(std::move(profile)) {}

void VLSourcesViewController::didCreate() {
    healthui::PVTableViewController::didCreate();
    const std::string title = base::localizedString("SOURCES", "Tivoran-Localizable", "");
    setTitle(title);
    setTabBarItem(std::make_shared<ui::TabBarItem>(title, VLTabBarIconNamed("sources"), 2));
    load();
}

void VLSourcesViewController::load() {
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    profile_->healthStore()->allSourcesWithCompletion(
        [weakSelf](std::vector<health::PVSource> sources, std::optional<base::Error>) {
            std::vector<std::string> names;
            for (const auto& source : sources)
                names.push_back(source.name());
            base::DispatchQueue::main()->async([weakSelf, names] {
                if (auto self = std::static_pointer_cast<VLSourcesViewController>(weakSelf.lock()))
                    self->showRows(names);
            });
        });
}

void VLSourcesViewController::showRows(std::vector<std::string> rows) {
    rows_ = std::move(rows);
    if (isViewLoaded())
        tableView()->reloadData();
}

void VLSourcesViewController::viewDidAppear(bool animated) {
    healthui::PVTableViewController::viewDidAppear(animated);
    profile_->userActivityManager()->changeActivityForResponder(
        base::sharedFrom<VLUserActivityResponder>(this), std::nullopt, std::nullopt, std::nullopt);
}

int64_t VLSourcesViewController::numberOfRowsInSection(ui::TableView&, int64_t) {
    return static_cast<int64_t>(rows_.size());
}

std::shared_ptr<ui::TableViewCell> VLSourcesViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("VLSourceCell");
    if (!cell)
        cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                             std::string("VLSourceCell"));
    cell->textLabel()->setText(rows_[static_cast<size_t>(indexPath.row)]);
    return cell;
}
