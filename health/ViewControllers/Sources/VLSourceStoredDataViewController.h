#pragma once
// The stored data of one source (an app). Deleting removes an uninstalled
// app's source with all its data, or else only the source's samples of the
// stored types. A subclass may put a privacy-settings row in a section 0 of
// its own in front of the data (showsPrivacySection).

#include <memory>
#include <optional>
#include <string>

#include "ViewControllers/Sources/VLStoredDataByCategoryViewController.h"
#include "health/PVSource.h"

class VLSourceStoredDataViewController : public VLStoredDataByCategoryViewController {
  public:
    using VLStoredDataByCategoryViewController::VLStoredDataByCategoryViewController;

    std::string className() const override { return "VLSourceStoredDataViewController"; }

    const std::optional<health::PVSource>& source() const { return source_; }
    void setSource(health::PVSource source) { source_ = std::move(source); }

    bool sourceIsInstalled() const;
    bool sourceHasData() const;
    void deleteSource();
    void deleteAllSourceData();

    // VLStoredDataByCategoryViewController:
    health::PVPredicate storedDataPredicate() const override;
    std::string storedDataDisplayName() const override;
    bool shouldShowDeleteAllDataButton() const override;
    void deleteAllStoredData() override;

    // ui::TableViewDataSource, shifted by the privacy section when it shows:
    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView,
                                                       int64_t section) override;
    double heightForHeaderInSection(ui::TableView& tableView, int64_t section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  protected:
    virtual bool showsPrivacySection() const { return false; }
    virtual std::string privacyCellIdentifier() const { return {}; }
    virtual std::string privacyURL() const { return {}; }
    // The privacy section's header height (section 0) and the shifted ones'.
    virtual double privacySectionHeaderHeight(ui::TableView& tableView, int64_t section);

  private:
    std::optional<health::PVSource> source_;
};
