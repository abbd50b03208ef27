/*
 * Supplies the section factories and leaves the fetching to the sections. viewDidLoad registers
 * the spinner cell, then an observer whose callback arrives on the main queue and runs
 * reloadSectionData; that has the source sections fetch before the table redraws. The observer's
 * token is owned by the screen while the callback holds the screen weakly, so neither keeps the
 * other alive. As a user activity responder the screen reports itself with its title on appearing.
 */
#include "ViewControllers/Sources/VLSourcesViewController.h"

#include "VLProfile.h"
#include "VLTabBarIcons.h"
#include "VLUserActivityManager.h"
#include "ViewControllers/GeneralUIElements/VLSpinnerTableViewCell.h"
#include "ViewControllers/Sources/VLAppSourcesListTableViewSection.h"
#include "ViewControllers/Sources/VLDeviceSourcesListTableViewSection.h"
#include "base/CrossProcessNotification.h"
#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/SelfReference.h"
#include "health/PVHealthStore.h"
#include "health/PVLogging.h"
#include "ui/controls/NavigationItem.h"
#include "ui/controls/TabBarItem.h"
#include "ui/lists/TableView.h"

VLSourcesViewController::VLSourcesViewController(std::shared_ptr<VLProfile> profile)
    : VLHealthTableViewController(ui::TableViewStyle::Grouped, std::move(profile)) {}

void VLSourcesViewController::didCreate() {
    VLHealthTableViewController::didCreate();
    // One string serves both the screen and its tab. It is set here rather than in viewDidLoad, so
    // the tab has its label while the view is still unloaded.
    const std::string title = base::localizedString("SOURCES", "Tivoran-Localizable");
    setTitle(title);
    setTabBarItem(std::make_shared<ui::TabBarItem>(title, VLTabBarIconNamed("sources"), 2));
}

std::vector<VLTableViewController::SectionFactory>
VLSourcesViewController::tableViewSectionClasses() const {
    // Apps first, devices second; the factories pass on the delegate and section index they are
    // given.
    return {
        [](VLTableViewSectionDelegate* delegate, int64_t section) {
            return std::make_unique<VLAppSourcesListTableViewSection>(delegate, section);
        },
        [](VLTableViewSectionDelegate* delegate, int64_t section) {
            return std::make_unique<VLDeviceSourcesListTableViewSection>(delegate, section);
        },
    };
}

void VLSourcesViewController::viewDidLoad() {
    VLHealthTableViewController::viewDidLoad();
    tableView()->registerCellClass<VLSpinnerTableViewCell>(
        VLSpinnerTableViewCell::kDefaultReuseIdentifier);
    _registerForSourceChangeNotifications();
}

void VLSourcesViewController::_registerForSourceChangeNotifications() {
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    sourceListObserver_ = base::CrossProcessNotification::addObserver(
        health::kPVSourceListDidChangeNotification, base::DispatchQueue::main(),
        [weakSelf](const std::string&) {
            if (auto self = std::static_pointer_cast<VLSourcesViewController>(weakSelf.lock()))
                self->reloadSectionData();
        });
    // A null token means the registration failed. The failure is logged and the screen carries on
    // without change notices.
    if (!sourceListObserver_) {
        health::PVLogTivoran().error(std::string("Failed to register for ") +
                                     health::kPVSourceListDidChangeNotification);
        sourceListUpdateToken_ = -1;
        return;
    }
    // Only a flag against the -1 of the unregistered state; the registration itself lives in
    // sourceListObserver_.
    sourceListUpdateToken_ = 0;
}

void VLSourcesViewController::reloadSectionData() {
    for (const auto& section : tableSections()) {
        // The sections are held by their base type, so the cast picks out those that can fetch
        // sources and passes over others.
        if (auto* sourceSection = dynamic_cast<VLSourceTableViewSection*>(section.get()))
            sourceSection->reloadSources();
    }
    tableView()->reloadData();
}

void VLSourcesViewController::pushViewController(
    const std::shared_ptr<ui::ViewController>& viewController) {
    // Set before the push, so the new screen already has its small title when it comes in.
    viewController->navigationItem()->setLargeTitleDisplayMode(
        ui::NavigationItemLargeTitleDisplayMode::Never);
    VLHealthTableViewController::pushViewController(viewController);
}

void VLSourcesViewController::viewDidAppear(bool animated) {
    _updateActivityForViewDidAppear();
    VLHealthTableViewController::viewDidAppear(animated);
}

void VLSourcesViewController::_updateActivityForViewDidAppear() {
    profile()->userActivityManager()->changeActivityForResponder(
        base::sharedFrom<VLUserActivityResponder>(this), std::nullopt, title(), std::nullopt);
}

std::shared_ptr<VLUserActivityResponder> VLSourcesViewController::applyTransitionActivity(
    const base::Value&) {
    // The activity's value is ignored: this screen answers for itself and pushes nothing.
    return base::sharedFrom<VLUserActivityResponder>(this);
}
