#pragma once
// Which apps may read one of the user's characteristics: a read switch per
// app that asked for it, sorted by name, under a header with the
// characteristic's name and the sharing glyph. A switch saves the app's new
// status at once; a save that fails puts the switch and the status back.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/Sources/VLAuthorizationRecord.h"
#include "health/PVObjectType.h"
#include "health/PVSource.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVSwitchTableViewCell.h"
#include "healthui/PVTableViewController.h"
#include "healthui/PVTitledIconHeaderView.h"

namespace health {
class PVHealthStore;
}
class VLProfile;

class VLProfileSharingTableViewController : public healthui::PVTableViewController,
                                            public healthui::PVSwitchTableViewCellDelegate {
  public:
    VLProfileSharingTableViewController(std::shared_ptr<VLProfile> profile,
                                        health::PVObjectTypePtr characteristicType);
    std::string className() const override { return "VLProfileSharingTableViewController"; }

    const std::vector<health::PVSource>& characteristicSharingSources() const { return sources_; }
    const VLAuthorizationRecord* recordForSource(const health::PVSource& source) const;
    const std::shared_ptr<healthui::PVTitledIconHeaderView>& headerView() const {
        return headerView_;
    }
    const std::shared_ptr<ui::View>& footerView() const { return footerView_; }

    // The status a read switch saves: writing stays allowed for an app that
    // asked to write and may (101/102), else 103/104.
    static int64_t statusForReadingSwitch(const VLAuthorizationRecord& record, bool on);
    // The sources sorted by name, localised and case-insensitive.
    static std::vector<health::PVSource> sortedSources(
        const std::map<health::PVSource, VLAuthorizationRecord>& records);

    // ui::ViewController:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

    // ui::TableViewDataSource / ui::TableViewDelegate:
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView,
                                                       int64_t section) override;
    std::optional<std::string> titleForFooterInSection(ui::TableView& tableView,
                                                       int64_t section) override;
    std::optional<ui::IndexPath> willSelectRowAtIndexPath(ui::TableView& tableView,
                                                          const ui::IndexPath& indexPath) override;

    // healthui::PVSwitchTableViewCellDelegate:
    void switchCellValueChanged(healthui::PVSwitchTableViewCell& cell, bool value) override;

  private:
    // Blocks until the store has answered; empty when it failed.
    std::map<health::PVSource, VLAuthorizationRecord> authorizationRecordsForType();
    void adjustHeaderHeight();
    void adjustFooterHeight();

    std::shared_ptr<VLProfile> profile_;
    std::shared_ptr<health::PVHealthStore> healthStore_;
    health::PVObjectTypePtr characteristicType_;
    std::vector<health::PVSource> sources_;
    std::map<health::PVSource, VLAuthorizationRecord> records_;
    std::shared_ptr<healthui::PVTitledIconHeaderView> headerView_;
    std::shared_ptr<ui::View> footerView_;
    healthui::PVDisplayTypePtr displayType_;
};
