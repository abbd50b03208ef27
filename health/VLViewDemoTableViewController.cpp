#include "VLViewDemoTableViewController.h"

#include "VLCurrentValueTVCDemoViewController.h"
#include "base/Make.h"
#include "ui/controllers/NavigationController.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"

VLViewDemoTableViewController::VLViewDemoTableViewController(std::shared_ptr<VLProfile> profile)
    : healthui::PVTableViewController(ui::TableViewStyle::Plain), profile_(std::move(profile)) {}

const std::vector<std::string>& VLViewDemoTableViewController::demoList() {
    static const std::vector<std::string> list = {"VLCurrentValueTableViewCell",
                                                  "VLHeartRateContextView"};
    return list;
}

std::map<std::string, VLViewDemoTableViewController::DemoFactory>&
VLViewDemoTableViewController::demoScreens() {
    static std::map<std::string, DemoFactory> screens = {
        {"VLCurrentValueTableViewCell", [](const std::shared_ptr<VLProfile>& profile) {
             return base::make<VLCurrentValueTVCDemoViewController>(profile);
         }}};
    return screens;
}

int64_t VLViewDemoTableViewController::numberOfRowsInSection(ui::TableView&, int64_t) {
    return static_cast<int64_t>(demoList().size());
}

std::shared_ptr<ui::TableViewCell> VLViewDemoTableViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier);
    if (!cell)
        cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                             std::string(kReuseIdentifier));
    cell->textLabel()->setText(demoList()[static_cast<size_t>(indexPath.row)]);
    return cell;
}

void VLViewDemoTableViewController::didSelectRowAtIndexPath(ui::TableView&,
                                                            const ui::IndexPath& indexPath) {
    const std::string& name = demoList()[static_cast<size_t>(indexPath.row)];
    auto found = demoScreens().find(name);
    if (found == demoScreens().end())
        return;
    if (auto navigation = navigationController())
        navigation->pushViewController(found->second(profile_), true);
}
