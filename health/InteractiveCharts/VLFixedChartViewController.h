/*
 * Declares a table controller that is its own data source and also answers user activities. Its
 * shape is settled in the overrides below: two sections, no row that can be picked, and a chart
 * row with a height of its own. The chart controller is shared with whoever passed it in, while
 * the metadata section is a plain member and lives as long as the table.
 */
#pragma once
// A grouped table that shows one interactive chart over a fixed date range
// in its first section and the metadata of the sample that defines the range
// in its second (a heart-rate session, for one). Nothing can be selected.

#include <memory>
#include <optional>
#include <string>

#include "InteractiveCharts/VLInteractiveChartViewController.h"
#include "VLUserActivityResponder.h"
#include "health/PVSample.h"
#include "healthui/PVDataMetadataDetailSection.h"
#include "healthui/PVTableViewController.h"

class VLFixedChartViewController : public healthui::PVTableViewController,
                                   public VLUserActivityResponder {
  public:
    // The sample goes straight to the metadata section; the chart controller must come already set
    // up for its range, as nothing here passes the range on.
    VLFixedChartViewController(std::shared_ptr<VLInteractiveChartViewController> chartController,
                               health::PVSamplePtr sessionSample,
                               std::shared_ptr<VLProfile> profile,
                               std::optional<std::string> title);
    std::string className() const override { return "VLFixedChartViewController"; }

    const std::shared_ptr<VLInteractiveChartViewController>& chartController() const {
        return chartController_;
    }
    // The reference is valid only while this controller lives.
    const healthui::PVDataMetadataDetailSection& metadataSection() const { return metadata_; }

    // ui::ViewController:
    void viewDidLoad() override;

    // ui::TableViewDataSource / Delegate:
    int64_t numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    // Returning none refuses the selection, and shouldHighlightRowAtIndexPath also keeps a touched
    // row from lighting up.
    std::optional<ui::IndexPath> willSelectRowAtIndexPath(ui::TableView&,
                                                          const ui::IndexPath&) override {
        return std::nullopt;
    }
    bool shouldHighlightRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return false;
    }
    double heightForHeaderInSection(ui::TableView&, int64_t) override { return 0.5; }
    double heightForRowAtIndexPath(ui::TableView& tableView,
                                   const ui::IndexPath& indexPath) override;

    // VLUserActivityResponder:
    void applyChangeActivity(const base::Value&) override {}
    // Returns this same controller, so a transition leads to no further screen.
    std::shared_ptr<VLUserActivityResponder> applyTransitionActivity(const base::Value&) override;

  private:
    // May return a cell without a hosted view when there is no chart controller.
    std::shared_ptr<ui::TableViewCell> cellForChart(ui::TableView& tableView);

    std::shared_ptr<VLInteractiveChartViewController> chartController_;
    healthui::PVDataMetadataDetailSection metadata_;
};
