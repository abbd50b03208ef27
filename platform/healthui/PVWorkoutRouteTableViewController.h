#pragma once
// One workout route: when it started and ended, then every recorded location
// (time, position, altitude and speed) in time order. The locations stream in
// from the store in batches; until the first arrives a spinner row stands in
// for them, and a failed read shows the error row.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "health/PVHealthStore.h"
#include "health/PVLocation.h"
#include "health/PVQuery.h"
#include "health/PVWorkoutRoute.h"
#include "healthui/PVTableViewController.h"

namespace healthui {

class PVDataMetadataViewControllerDelegate;

class PVWorkoutRouteTableViewController : public PVTableViewController {
  public:
    PVWorkoutRouteTableViewController(health::PVWorkoutRoutePtr workoutRoute,
                                      std::shared_ptr<health::PVHealthStore> healthStore,
                                      std::weak_ptr<PVDataMetadataViewControllerDelegate> delegate);
    ~PVWorkoutRouteTableViewController() override;
    std::string className() const override { return "PVWorkoutRouteTableViewController"; }

    const health::PVWorkoutRoutePtr& workoutRoute() const { return route_; }
    const std::vector<health::PVLocation>& locations() const { return locations_; }
    bool isLoading() const { return loading_; }
    bool loadFailed() const { return failed_; }

    // A location's position and motion as the row shows them.
    static std::string coordinateText(const health::PVLocation& location);
    static std::string detailText(const health::PVLocation& location);

    // ui::ViewController:
    void viewDidLoad() override;

    // ui::TableViewDataSource:
    int64_t numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView,
                                                       int64_t section) override;
    std::optional<ui::IndexPath> willSelectRowAtIndexPath(ui::TableView&,
                                                          const ui::IndexPath&) override {
        return std::nullopt;
    }

  private:
    void loadLocations();

    health::PVWorkoutRoutePtr route_;
    std::shared_ptr<health::PVHealthStore> healthStore_;
    std::weak_ptr<PVDataMetadataViewControllerDelegate> delegate_;
    std::vector<health::PVLocation> locations_;
    health::PVQueryPtr query_;
    bool loading_ = false;
    bool failed_ = false;
};

}  // namespace healthui
