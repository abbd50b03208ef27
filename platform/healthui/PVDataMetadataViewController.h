#pragma once
// The detail screen of one sample: its value, dates, source, device and
// metadata, and for a correlation a row per member type that opens the
// members through the delegate. Read only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "health/PVHealthStore.h"
#include "health/PVObjectType.h"
#include "health/PVPredicate.h"
#include "health/PVSample.h"
#include "healthui/PVTableViewController.h"

namespace healthui {

class PVDisplayTypeController;
class PVUnitPreferenceController;

class PVDataMetadataViewControllerDelegate {
  public:
    virtual ~PVDataMetadataViewControllerDelegate() = default;
    virtual std::shared_ptr<health::PVHealthStore> metadataHealthStore() = 0;
    virtual std::shared_ptr<PVUnitPreferenceController> metadataUnitController() = 0;
    virtual std::shared_ptr<PVDisplayTypeController> metadataDisplayTypeController() = 0;
    virtual std::optional<health::PVPredicate> defaultPredicateForSampleType(
        const health::PVObjectTypePtr& type) = 0;
    // The list of the samples of a type that match the predicate (a
    // correlation's members), or none.
    virtual std::shared_ptr<ui::ViewController> viewControllerForSampleType(
        const health::PVObjectTypePtr& type,
        std::optional<health::PVPredicate> subSamplePredicate,
        std::string title) = 0;
    // The apps that may read the sample, or none (no row).
    virtual std::shared_ptr<ui::ViewController> accessViewControllerForSample(
        const health::PVSamplePtr& sample,
        const std::shared_ptr<health::PVHealthStore>& healthStore) {
        (void)sample;
        (void)healthStore;
        return nullptr;
    }
};

class PVDataMetadataViewController : public PVTableViewController {
  public:
    // One row: a title, a value and, for rows that open something, what they open.
    struct Row {
        std::string title;
        std::string value;
        std::function<std::shared_ptr<ui::ViewController>()> open;
    };
    struct Section {
        std::optional<std::string> title;
        std::vector<Row> rows;
    };

    PVDataMetadataViewController(health::PVSamplePtr sample,
                                 std::weak_ptr<PVDataMetadataViewControllerDelegate> delegate);
    void didCreate() override;
    std::string className() const override { return "PVDataMetadataViewController"; }

    const health::PVSamplePtr& sample() const { return sample_; }
    const std::vector<Section>& sections() const { return sections_; }

    // ui::ViewController:
    void viewDidLoad() override;

    // ui::TableViewDataSource / ui::TableViewDelegate:
    int64_t numberOfSectionsInTableView(ui::TableView&) override {
        return static_cast<int64_t>(sections_.size());
    }
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView,
                                                       int64_t section) override;
    bool shouldHighlightRowAtIndexPath(ui::TableView& tableView,
                                       const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  private:
    void buildSections();

    health::PVSamplePtr sample_;
    std::weak_ptr<PVDataMetadataViewControllerDelegate> delegate_;
    std::vector<Section> sections_;
};

}  // namespace healthui
