/*
 * Declares a table page that is its own switch delegate and activity responder. It keeps two
 * counts with different timing: the visible one is set directly on a reload, the total when an
 * asynchronous count answers.
 */
#pragma once
// The long-beats overview: the ten newest events, Show All Data with the
// number of all events, the favourite switch and the description.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "VLUserActivityResponder.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVSwitchTableViewCell.h"
#include "healthui/PVTableViewController.h"

class VLProfile;
// The shared_ptr member needs only this declaration; constructing the provider or calling it needs
// the full header.
class VLStationaryDiscordanceListDataProvider;

// Instances have to be owned by a shared_ptr, because counting, the switch cell and the transition
// all use shared_from_this().
class VLStationaryDiscordanceOverviewViewController
    : public healthui::PVTableViewController,
      public healthui::PVSwitchTableViewCellDelegate,
      public VLUserActivityResponder {
  public:
    // The cap on event rows; the Show All row comes on top, so the first section has at most 11
    // rows.
    static constexpr int64_t kMaximumVisibleSamples = 10;

    VLStationaryDiscordanceOverviewViewController(healthui::PVDisplayTypePtr displayType,
                                                  std::shared_ptr<VLProfile> profile);
    ~VLStationaryDiscordanceOverviewViewController() override;
    std::string className() const override {
        return "VLStationaryDiscordanceOverviewViewController";
    }

    // Need not agree with the total: right after the first reload there may be 4 visible events
    // while the total is still 0.
    int64_t visibleSampleCount() const { return visibleSampleCount_; }
    int64_t totalSampleCount() const { return totalSampleCount_; }
    const std::shared_ptr<VLStationaryDiscordanceListDataProvider>& dataProvider() const {
        return dataProvider_;
    }

    // ui::ViewController:
    void viewDidLoad() override;

    // ui::TableViewDataSource / ui::TableViewDelegate:
    int64_t numberOfSectionsInTableView(ui::TableView&) override { return 3; }
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView,
                                                       int64_t section) override;
    double heightForFooterInSection(ui::TableView& tableView, int64_t section) override;
    bool shouldHighlightRowAtIndexPath(ui::TableView& tableView,
                                       const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // healthui::PVSwitchTableViewCellDelegate:
    void switchCellValueChanged(healthui::PVSwitchTableViewCell& cell, bool value) override;
    // VLUserActivityResponder:
    void applyChangeActivity(const base::Value&) override {}
    // Returns this page, whereas applying a change activity does nothing.
    std::shared_ptr<VLUserActivityResponder> applyTransitionActivity(const base::Value&) override;

  private:
    // Calls into the table view, so it belongs on the main thread.
    void reloadAllData();
    void recomputeTotalSampleCount();

    // The order of these three members matters. Members are initialised in declaration order, and
    // the provider is built from the two above it; moved up, it would receive pointers not yet
    // initialised.
    healthui::PVDisplayTypePtr displayType_;
    std::shared_ptr<VLProfile> profile_;
    std::shared_ptr<VLStationaryDiscordanceListDataProvider> dataProvider_;
    int64_t visibleSampleCount_ = 0;
    // Stays 0 until a count succeeds, so 0 does not prove that there are no events.
    int64_t totalSampleCount_ = 0;
};
