#pragma once
// The settings screens of a source or a device that writes health data: a
// grouped list of its properties (name, maker, model, versions,
// identifiers), one row each, with the properties it lacks left out.
// PVIngestSettingsViewController holds the rows; the two screens fill them.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "health/PVDevice.h"
#include "health/PVSource.h"
#include "healthui/PVTableViewController.h"

namespace health {
class PVHealthStore;
}

namespace healthui {

class PVDisplayTypeController;

class PVIngestSettingsViewController : public PVTableViewController {
  public:
    // A section: its header and its (label, value) rows.
    struct Section {
        std::string title;
        std::vector<std::pair<std::string, std::string>> rows;
    };

    PVIngestSettingsViewController(std::shared_ptr<health::PVHealthStore> healthStore,
                                   std::shared_ptr<PVDisplayTypeController> displayTypeController);

    std::string className() const override { return "PVIngestSettingsViewController"; }

    const std::vector<Section>& sections() const { return sections_; }

    // ui::TableViewDataSource:
    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView,
                                                       int64_t section) override;

  protected:
    void setSections(std::vector<Section> sections);
    // Adds (label key, value) when the value is present and not empty.
    static void addRow(Section& section,
                       const char* labelKey,
                       const std::optional<std::string>& value);

  private:
    std::shared_ptr<health::PVHealthStore> healthStore_;
    std::shared_ptr<PVDisplayTypeController> displayTypeController_;
    std::vector<Section> sections_;
};

class PVSourceIngestSettingsViewController : public PVIngestSettingsViewController {
  public:
    PVSourceIngestSettingsViewController(
        std::shared_ptr<health::PVHealthStore> healthStore,
        std::shared_ptr<PVDisplayTypeController> displayTypeController,
        health::PVSource source);
    std::string className() const override { return "PVSourceIngestSettingsViewController"; }
    const health::PVSource& source() const { return source_; }

  private:
    health::PVSource source_;
};

class PVDeviceIngestSettingsViewController : public PVIngestSettingsViewController {
  public:
    PVDeviceIngestSettingsViewController(
        std::shared_ptr<health::PVHealthStore> healthStore,
        std::shared_ptr<PVDisplayTypeController> displayTypeController,
        health::PVDevice device);
    std::string className() const override { return "PVDeviceIngestSettingsViewController"; }
    const health::PVDevice& device() const { return device_; }

  private:
    health::PVDevice device_;
};

}  // namespace healthui
