/*
 * Declares two fixed-text cells and the controller that shows them as one section. Each cell's
 * reuse identifier also serves as its row's name in the controller's section list, so the two
 * strings have to differ from each other and from the identifiers of the inherited rows.
 */
#pragma once
// The detail page of workouts: the plain page with a section of workout
// routes after its main section, whose rows open the list of routes and the
// routes' data sources and access.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ViewControllers/Detail/VLDisplayTypeDetailViewController.h"
#include "ui/lists/TableViewCell.h"

class VLWorkoutRouteShowAllDataTableViewCell : public ui::TableViewCell {
  public:
    static constexpr const char* defaultReuseIdentifier() {
        return "VLWorkoutRouteShowAllDataTableViewCell";
    }
    VLWorkoutRouteShowAllDataTableViewCell();
    void didCreate() override;
    std::string className() const override { return "VLWorkoutRouteShowAllDataTableViewCell"; }
};

class VLWorkoutRouteDataSourcesAndAccessViewCell : public ui::TableViewCell {
  public:
    // This string differs from className(). Code that looks for the row or dequeues its cell has
    // to go through this function and not through the class name.
    static constexpr const char* defaultReuseIdentifier() {
        return "VLWorkoutRouteDataSourcesAndAccessShowAllDataTableViewCell";
    }
    VLWorkoutRouteDataSourcesAndAccessViewCell();
    void didCreate() override;
    std::string className() const override { return "VLWorkoutRouteDataSourcesAndAccessViewCell"; }
};

class VLWorkoutsDetailViewController : public VLDisplayTypeDetailViewController {
  public:
    static constexpr int64_t kWorkoutsType = 72;

    using VLDisplayTypeDetailViewController::VLDisplayTypeDetailViewController;
    std::string className() const override { return "VLWorkoutsDetailViewController"; }

    // False for a negative index, an index past the last section and a section without rows, so it
    // can be asked about any number.
    bool sectionIsMySection(int64_t section) const;

    // ui::ViewController:
    void viewDidLoad() override;

    // ui::TableViewDataSource / ui::TableViewDelegate:
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView,
                                                       int64_t section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
};
