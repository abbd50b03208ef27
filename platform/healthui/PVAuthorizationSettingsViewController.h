#pragma once
// An app's health permissions: one switch a type the app asked to write and
// one a type it asked to read, a row that turns every switch on or off, and
// the app's own explanations when it gave any. Each toggle is saved at once
// as the type's combined status (101-104). The table's sections are integer
// kinds (sectionsForAuthController), so a subclass can add kinds of its own.
// Main thread.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "health/PVAuthorizationRecord.h"
#include "health/PVSource.h"
#include "healthui/PVSwitchTableViewCell.h"
#include "healthui/PVTableViewController.h"

namespace health {
class PVHealthStore;
}

namespace healthui {

class PVAuthorizationSettingsViewController : public PVTableViewController,
                                              public PVSwitchTableViewCellDelegate {
  public:
    // The section kinds of this screen; a subclass's kinds start above them.
    enum SectionKind : int64_t {
        SectionKindTurnAll = 0,
        SectionKindSharing = 1,            // types the app may write
        SectionKindReading = 2,            // types the app may read
        SectionKindUsageDescriptions = 3,  // only when the app explained itself
    };

    PVAuthorizationSettingsViewController(std::shared_ptr<health::PVHealthStore> healthStore,
                                          ui::TableViewStyle style);

    std::string className() const override { return "PVAuthorizationSettingsViewController"; }

    const std::shared_ptr<health::PVHealthStore>& healthStore() const { return healthStore_; }
    const std::optional<health::PVSource>& source() const { return source_; }
    void setSource(health::PVSource source);
    const std::optional<std::string>& shareDescription() const { return shareDescription_; }
    void setShareDescription(std::optional<std::string> text);
    const std::optional<std::string>& updateDescription() const { return updateDescription_; }
    void setUpdateDescription(std::optional<std::string> text);

    // Reads the app's records from the store again; the table follows.
    void reloadAuthorizationSettings();
    bool hasLoadedRecords() const { return loaded_; }

    // The kinds of the table's sections, in order.
    virtual std::vector<int64_t> sectionsForAuthController();
    // The kind of a table section; -1 past the end.
    int64_t authorizationSectionForSection(int64_t section) const;

    // The switch states: type code -> on.
    const std::map<int64_t, bool>& sharingEnabled() const { return sharing_; }
    const std::map<int64_t, bool>& readingEnabled() const { return reading_; }
    // Sets every switch on (or off) and saves them in one call.
    void setAllEnabled(bool enabled);
    // Sets one switch and saves the type's status.
    void setEnabled(int64_t kind, int64_t typeCode, bool enabled);

    // ui::ViewController:
    void viewDidLoad() override;

    // ui::TableViewDataSource:
    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView,
                                                       int64_t section) override;

    // ui::TableViewDelegate:
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // PVSwitchTableViewCellDelegate:
    void switchCellValueChanged(PVSwitchTableViewCell& cell, bool value) override;

  protected:
    // The types of a switch section, by display name.
    const std::vector<int64_t>& typesOfKind(int64_t kind) const;

  private:
    void handleRecords(std::map<int64_t, health::PVAuthorizationRecord> records);
    void save(std::vector<int64_t> typeCodes);
    bool allEnabled() const;
    std::vector<std::string> usageDescriptions() const;
    std::string sourceName() const;

    std::shared_ptr<health::PVHealthStore> healthStore_;
    std::optional<health::PVSource> source_;
    std::optional<std::string> shareDescription_;
    std::optional<std::string> updateDescription_;
    bool loaded_ = false;
    std::vector<int64_t> sharingTypes_;
    std::vector<int64_t> readingTypes_;
    std::map<int64_t, bool> sharing_;
    std::map<int64_t, bool> reading_;
    std::vector<int64_t> sections_;
};

}  // namespace healthui
