/*
 * Declares a table screen whose layout is held in data: the table gets its section count from
 * sectionTypes_, and reportRowTypes_ holds the row types of the reports section. The screen is
 * also the delegate of the apps cell and of the store page, so a tap on an app and the closing of
 * the page both come back to it. It keeps its document provider, the apps cell, the observer
 * tokens and the store page as shared pointers, so they live at least as long as the screen holds
 * them.
 */
#pragma once
// The clinical documents' screen: the three newest documents, Show All
// Records with the number of all of them, Data Sources & Access, the
// recommended apps when there are any, and the type's description.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VLUserActivityResponder.h"
#include "ViewControllers/Sources/VLAppSwooshTableViewCell.h"
#include "base/NotificationCenter.h"
#include "healthui/PVDisplayCategory.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVTableViewController.h"
#include "storepage/SPProductViewController.h"

// Forward declarations are enough here because the class holds both types by shared pointer; code
// that includes this header and uses their members must include their own headers.
class VLProfile;
class VLDocumentListDataProvider;

class VLDocumentOverviewViewController : public healthui::PVTableViewController,
                                         public VLUserActivityResponder,
                                         public VLAppSwooshTableViewCellDelegate,
                                         public storepage::SPProductViewControllerDelegate {
  public:
    // These values name kinds of section and are not table positions. With the apps section left
    // out, the list would be {0, 2}, so table section 1 is then the description, whose value is 2.
    enum SectionType : int64_t { SectionReports = 0, SectionApps = 1, SectionDescription = 2 };
    // Kinds of row in the reports section. RowReport can occur several times in the row list, so a
    // row's position and its kind differ: with three reports followed by the other two kinds, row
    // 3 is RowShowAll, whose value is 1.
    enum RowType : int64_t { RowReport = 0, RowShowAll = 1, RowAccess = 2 };
    // Limits the rows and not the count: totalReportCount_ may be larger than this.
    static constexpr int64_t kMaximumReports = 3;

    // The types must be exactly the clinical documents' (87).
    VLDocumentOverviewViewController(std::vector<healthui::PVDisplayTypePtr> displayTypes,
                                     std::shared_ptr<VLProfile> profile,
                                     std::string title,
                                     healthui::PVDisplayCategoryPtr category);
    ~VLDocumentOverviewViewController() override;
    void didCreate() override;
    std::string className() const override { return "VLDocumentOverviewViewController"; }

    // This getter and the list getters below return references to members, so a caller that needs
    // the value after the screen has changed or gone must copy it.
    const healthui::PVDisplayTypePtr& displayType() const { return displayType_; }
    const std::vector<int64_t>& sectionTypes() const { return sectionTypes_; }
    const std::vector<int64_t>& reportRowTypes() const { return reportRowTypes_; }
    int64_t totalReportCount() const { return totalReportCount_; }
    const std::shared_ptr<VLDocumentListDataProvider>& dataProvider() const {
        return dataProvider_;
    }
    // The one apps cell while the apps section is shown.
    const std::shared_ptr<VLAppSwooshTableViewCell>& recommendedAppsCell() const {
        return recommendedAppsCell_;
    }

    // ui::ViewController:
    void viewDidLoad() override;

    // ui::TableViewDataSource / ui::TableViewDelegate:
    int64_t numberOfSectionsInTableView(ui::TableView&) override {
        return static_cast<int64_t>(sectionTypes_.size());
    }
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView,
                                   const ui::IndexPath& indexPath) override;
    double estimatedHeightForRowAtIndexPath(ui::TableView& tableView,
                                            const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, int64_t section) override;
    double heightForFooterInSection(ui::TableView& tableView, int64_t section) override;
    bool shouldHighlightRowAtIndexPath(ui::TableView& tableView,
                                       const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // VLUserActivityResponder:
    void applyChangeActivity(const base::Value&) override {}
    std::shared_ptr<VLUserActivityResponder> applyTransitionActivity(const base::Value&) override;
    // VLAppSwooshTableViewCellDelegate:
    void appsCell(VLAppSwooshTableViewCell& cell, int64_t storeID) override;
    // storepage::SPProductViewControllerDelegate:
    void productViewControllerDidFinish(storepage::SPProductViewController& controller) override;

  private:
    void installSections();
    void startRecommendedAppsEngine();
    bool shouldShowAppsRow() const;
    void handleAppSectionVisibility();
    void reloadAllData();
    void recomputeTotalReportCount();
    void push(const std::shared_ptr<ui::ViewController>& screen);

    healthui::PVDisplayTypePtr displayType_;
    std::shared_ptr<VLProfile> profile_;
    std::shared_ptr<VLDocumentListDataProvider> dataProvider_;
    std::vector<int64_t> sectionTypes_;
    std::vector<int64_t> reportRowTypes_;
    // Stays 0 until a count has been made, so 0 does not by itself mean that there are no
    // documents.
    int64_t totalReportCount_ = 0;
    std::shared_ptr<VLAppSwooshTableViewCell> recommendedAppsCell_;
    std::vector<std::shared_ptr<base::ObserverToken>> observers_;
    std::shared_ptr<storepage::SPProductViewController> storePageViewController_;
};
