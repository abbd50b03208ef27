#pragma once
// The Sources tab's root: the apps section and the devices section. It
// fetches again on appearing, on returning to the foreground and whenever
// any process changes the store's list of sources.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VLUserActivityResponder.h"
#include "ViewControllers/GeneralUIElements/VLTableViewController.h"
#include "base/ObserverToken.h"

class VLProfile;

class VLSourcesViewController : public VLHealthTableViewController, public VLUserActivityResponder {
  public:
    explicit VLSourcesViewController(std::shared_ptr<VLProfile> profile);
    void didCreate() override;

    std::string className() const override { return "VLSourcesViewController"; }

    // -1 while not registered for the source-list notification.
    int32_t sourceListUpdateToken() const { return sourceListUpdateToken_; }

    // Every section fetches again; the table reloads.
    void reloadSectionData();

    // VLTableViewController:
    std::vector<SectionFactory> tableViewSectionClasses() const override;
    void pushViewController(const std::shared_ptr<ui::ViewController>& viewController) override;

    // ui::ViewController:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // VLUserActivityResponder:
    void applyChangeActivity(const base::Value&) override {}
    std::shared_ptr<VLUserActivityResponder> applyTransitionActivity(
        const base::Value& activity) override;

  private:
    void _registerForSourceChangeNotifications();
    void _updateActivityForViewDidAppear();

    int32_t sourceListUpdateToken_ = -1;
    std::shared_ptr<base::ObserverToken> sourceListObserver_;
};
