/*
 * Runs a grouped table page for clinical documents: a short list of reports with two fixed rows
 * below it, an optional row of recommended apps, and the type's description. sectionTypes_ and
 * reportRowTypes_ map table positions to kinds of row, and the table callbacks look there first,
 * so both must be rebuilt before the table is told of a change. Documents come from dataProvider_,
 * whose updates lead to reloadAllData on the main queue, while the total comes from a separate
 * count. Store notifications drive handleAppSectionVisibility, which adds or removes the apps
 * section.
 */
#include "ViewControllers/HealthData/VLDocumentOverviewViewController.h"

#include <algorithm>

#include "Models/Categories/VLDisplayTypeDataProviders.h"
#include "VLProfile.h"
#include "VLRuntimeClasses.h"
#include "VLStoreDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLDataListViewController.h"
#include "ViewControllers/HealthData/DataList/VLDocumentListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLSampleListDataProvider.h"
#include "ViewControllers/HealthData/VLDisplayTypeDescriptionTableViewCell.h"
#include "ViewControllers/Sources/VLStoreProductPage.h"
#include "base/Assert.h"
#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "health/PVDocumentType.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVUIFonts.h"
#include "healthui/PVUIUtilities.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/NavigationItem.h"
#include "ui/lists/TableView.h"
#include "ui/text/Label.h"

namespace {

constexpr int64_t kClinicalDocuments = 87;
constexpr const char* kShowAllIdentifier = "showAllDataIdentifier";
constexpr const char* kAccessIdentifier = "accessDataIdentifier";

}  // namespace

VLDocumentOverviewViewController::VLDocumentOverviewViewController(
    std::vector<healthui::PVDisplayTypePtr> displayTypes,
    std::shared_ptr<VLProfile> profile,
    std::string title,
    healthui::PVDisplayCategoryPtr)
    : healthui::PVTableViewController(ui::TableViewStyle::Grouped), profile_(std::move(profile)) {
    // The first element is read right after this, so the list must hold exactly one type, and that
    // type must carry identifier 87.
    BASE_ASSERT(displayTypes.size() == 1 && displayTypes.front() &&
                    displayTypes.front()->displayTypeIdentifier() == kClinicalDocuments,
                "VLDocumentOverviewViewController was not passed a valid display type.");
    displayType_ = displayTypes.front();
    setTitle(std::move(title));
    dataProvider_ = std::make_shared<VLDocumentListDataProvider>(displayType_, profile_);
}

VLDocumentOverviewViewController::~VLDocumentOverviewViewController() {
    // Runs even if the view never loaded and collecting never started, so the provider has to
    // accept a stop without a start.
    dataProvider_->dataListViewControllerShouldStopCollectingData(nullptr);
}

void VLDocumentOverviewViewController::didCreate() {
    healthui::PVTableViewController::didCreate();
    // There is no apps cell at this point, so the list starts as reports and description. The next
    // call may add the apps section straight away if store data is already held locally.
    installSections();
    startRecommendedAppsEngine();
    reloadAllData();
}

// Both observers are in place before the download is asked for, so an answer that comes quickly
// isn't missed. The first asks for the download again once the store data is announced as
// available, the second reacts when data has been received.
void VLDocumentOverviewViewController::startRecommendedAppsEngine() {
    recommendedAppsCell_.reset();
    auto& center = base::NotificationCenter::defaultCenter();
    observers_.push_back(center.addObserver(
        VLStoreDataProviderParcelisDataIsAvailableNotification, nullptr,
        base::DispatchQueue::main(), base::weakBlock(this, [](const auto& self, const auto&) {
            VLStoreDataProvider::sharedInstance()->downloadStoreDataForPVDisplayTypeIfNecessary(
                *self->displayType_);
        })));
    observers_.push_back(center.addObserver(
        VLStoreDataProviderReceivedStoreDataNotification, nullptr, base::DispatchQueue::main(),
        base::weakBlock(this, [](const auto& self, const base::Notification& notification) {
            const auto* identifier =
                notification.userInfoValue<std::string>(VLStoreDataProviderTypeIdentifierKey);
            // Store data for other types is announced under the same name, so a notification with
            // another identifier, or with none, is ignored.
            if (identifier && *identifier == VLStoreDataProvider::typeIdentifierForPVDisplayType(
                                                 *self->displayType_))
                self->handleAppSectionVisibility();
        })));
    VLStoreDataProvider::sharedInstance()->downloadStoreDataForPVDisplayTypeIfNecessary(
        *displayType_);
    if (shouldShowAppsRow())
        handleAppSectionVisibility();
}

bool VLDocumentOverviewViewController::shouldShowAppsRow() const {
    // The device configuration is loaded only when there are apps to offer.
    if (!VLStoreDataProvider::sharedInstance()->hasLocalStoreDataForPVDisplayType(*displayType_))
        return false;
    return VLProfileConnectionClass().sharedConnection().isOnDeviceAppInstallationAllowed();
}

// The cell doubles as the record of whether the section is shown. When that already agrees with
// what is wanted nothing happens, so repeated notifications don't add a second section.
void VLDocumentOverviewViewController::handleAppSectionVisibility() {
    const bool show = shouldShowAppsRow();
    if (recommendedAppsCell_ && !show) {
        recommendedAppsCell_.reset();
        // sectionTypes_ is rebuilt before the table hears of the change, because the table must
        // find the new layout when it asks. SectionApps also serves as the table index in the next
        // call, so its value has to match the place installSections gives it, index 1.
        installSections();
        tableView()->deleteSections({SectionApps}, ui::TableViewRowAnimation::Fade);
    } else if (!recommendedAppsCell_ && show) {
        recommendedAppsCell_ =
            base::make<VLAppSwooshTableViewCell>(displayType_, "recommendedAppsIdentifier");
        recommendedAppsCell_->setDelegate(base::sharedFrom(this));
        VLStoreDataProvider::sharedInstance()->storeDataForPVDisplayType(
            *displayType_, base::weakBlock(this, [](const auto& self, auto items, auto) {
                // The items may arrive after the section was taken away again, hence the test. A
                // missing result becomes an empty list.
                if (self->recommendedAppsCell_)
                    self->recommendedAppsCell_->setStoreItems(
                        items.value_or(VLStoreDataProvider::StoreItems{}));
            }));
        installSections();
        tableView()->insertSections({SectionApps}, ui::TableViewRowAnimation::Fade);
    }
}

void VLDocumentOverviewViewController::appsCell(VLAppSwooshTableViewCell&, int64_t storeID) {
    storePageViewController_ = VLPresentStoreProductPage(*this, base::sharedFrom(this), storeID);
}

void VLDocumentOverviewViewController::productViewControllerDidFinish(
    storepage::SPProductViewController&) {
    dismissViewControllerAnimated(true);
}

void VLDocumentOverviewViewController::viewDidLoad() {
    healthui::PVTableViewController::viewDidLoad();
    navigationItem()->setLargeTitleDisplayMode(ui::NavigationItemLargeTitleDisplayMode::Always);
    // Updates are moved to the main queue before the table is touched. Both blocks hold the page
    // weakly, since it may be gone by the time either runs.
    dataProvider_->dataListViewControllerShouldStartCollectingDataWithUpdateHandler(
        nullptr, base::weakBlock(this, [](const auto& self) {
            base::DispatchQueue::main()->async(
                base::weakBlock(self.get(), [](const auto& page) { page->reloadAllData(); }));
        }));
}

// Reports stay at index 0 whether or not the apps are shown; the provider lookups, which pass
// section 0, rely on that.
void VLDocumentOverviewViewController::installSections() {
    sectionTypes_ = {SectionReports};
    if (recommendedAppsCell_)
        sectionTypes_.push_back(SectionApps);
    sectionTypes_.push_back(SectionDescription);
}

void VLDocumentOverviewViewController::reloadAllData() {
    const int64_t documents =
        dataProvider_->dataListViewControllerNumberOfObjectsForSection(nullptr, 0);
    // Reports come first, so a report's row number is also its index in the provider. With no
    // documents the page still has two rows, show all and access.
    reportRowTypes_.assign(static_cast<size_t>(std::min(documents, kMaximumReports)), RowReport);
    reportRowTypes_.push_back(RowShowAll);
    reportRowTypes_.push_back(RowAccess);
    recomputeTotalReportCount();
    // didCreate calls this when the view may not be loaded yet; the row list is then simply ready
    // for the table's first request.
    if (isViewLoaded())
        tableView()->reloadData();
}

// Counts the documents in the store rather than the rows listed, as the list stops at
// kMaximumReports. The answer comes through a block, so the table may be drawn first with the
// earlier total.
void VLDocumentOverviewViewController::recomputeTotalReportCount() {
    VLCountSamplesOfType(
        profile_->healthStore(),
        health::PVObjectType::documentTypeForIdentifier(health::PVDocumentTypeIdentifierCDA),
        base::weakBlock(
            this, [](const auto& self, std::optional<int64_t> count, std::optional<base::Error>) {
                // A failed count sets the total to 0, which cellForRowAtIndexPath shows as a
                // blank, and asks for no reload.
                self->totalReportCount_ = count.value_or(0);
                if (count)
                    self->tableView()->reloadData();
            }));
}

int64_t VLDocumentOverviewViewController::numberOfRowsInSection(ui::TableView&, int64_t section) {
    if (sectionTypes_.at(static_cast<size_t>(section)) == SectionReports)
        return static_cast<int64_t>(reportRowTypes_.size());
    return 1;
}

std::shared_ptr<ui::TableViewCell> VLDocumentOverviewViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    // The apps section has a single cell, kept by the page and handed out again on each request,
    // so its store items survive a reload.
    if (sectionTypes_.at(static_cast<size_t>(indexPath.section)) == SectionApps &&
        recommendedAppsCell_)
        return recommendedAppsCell_;
    if (sectionTypes_.at(static_cast<size_t>(indexPath.section)) != SectionReports)
        return base::make<VLDisplayTypeDescriptionTableViewCell>(displayType_,
                                                                 "descriptionCellReuse");
    const auto body = healthui::pv_preferredFontForTextStyle(gfx::TextStyle::Body);
    switch (reportRowTypes_.at(static_cast<size_t>(indexPath.row))) {
        case RowReport: {
            auto object =
                dataProvider_->dataListViewControllerObjectAtIndex(nullptr, indexPath.row, 0);
            return dataProvider_->customCellForObject(object, nullptr, tableView);
        }
        case RowShowAll: {
            auto cell = tableView.dequeueReusableCellWithIdentifier(kShowAllIdentifier);
            if (!cell) {
                cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Value1,
                                                     kShowAllIdentifier);
                cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
            }
            cell->textLabel()->setText(
                base::localizedString("SHOW_ALL_RECORDS", "Tivoran-Localizable", ""));
            // A reused cell keeps its old text, so a total of 0 has to write an empty string
            // instead of leaving the label alone.
            cell->detailTextLabel()->setText(totalReportCount_ >= 1
                                                 ? healthui::PVLocalizedStringForNumberWithTemplate(
                                                       static_cast<double>(totalReportCount_), 1)
                                                 : std::string());
            cell->textLabel()->setFont(body);
            cell->detailTextLabel()->setFont(body);
            return cell;
        }
        default: {
            auto cell = tableView.dequeueReusableCellWithIdentifier(kAccessIdentifier);
            if (!cell)
                cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                                     kAccessIdentifier);
            cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
            cell->textLabel()->setText(healthui::PVCorlithLocalizedString("SHARE_DATA_TITLE"));
            cell->textLabel()->setFont(body);
            return cell;
        }
    }
}

double VLDocumentOverviewViewController::heightForRowAtIndexPath(ui::TableView&,
                                                                 const ui::IndexPath& indexPath) {
    if (sectionTypes_.at(static_cast<size_t>(indexPath.section)) == SectionReports &&
        reportRowTypes_.at(static_cast<size_t>(indexPath.row)) == RowReport)
        return dataProvider_->customCellHeight();
    return ui::TableViewAutomaticDimension;
}

double VLDocumentOverviewViewController::estimatedHeightForRowAtIndexPath(
    ui::TableView&,
    const ui::IndexPath& indexPath) {
    const int64_t section = sectionTypes_.at(static_cast<size_t>(indexPath.section));
    // The estimate is the 42 points of description style 0; the real height depends on the text.
    if (section == SectionDescription)
        return VLDisplayTypeDescriptionTableViewCell::minimumHeight();
    if (section == SectionReports &&
        reportRowTypes_.at(static_cast<size_t>(indexPath.row)) == RowReport)
        return dataProvider_->customEstimatedCellHeight();
    return healthui::PVTableViewDefaultRowHeight;
}

double VLDocumentOverviewViewController::heightForHeaderInSection(ui::TableView& tableView,
                                                                  int64_t section) {
    if (sectionTypes_.at(static_cast<size_t>(section)) == SectionReports)
        return healthui::PVUIOnePixel();
    return healthui::PVTableViewController::heightForHeaderInSection(tableView, section);
}

double VLDocumentOverviewViewController::heightForFooterInSection(ui::TableView&, int64_t) {
    return healthui::PVUIOnePixel();
}

bool VLDocumentOverviewViewController::shouldHighlightRowAtIndexPath(
    ui::TableView&,
    const ui::IndexPath& indexPath) {
    // The apps and description rows don't light up, in step with didSelectRowAtIndexPath, which
    // opens screens from the reports section only.
    return sectionTypes_.at(static_cast<size_t>(indexPath.section)) == SectionReports;
}

// Without a screen or a navigation controller the tap opens nothing. The title mode is set before
// the push because this page itself asks for large titles and the screens opened from it should
// not show them.
void VLDocumentOverviewViewController::push(const std::shared_ptr<ui::ViewController>& screen) {
    if (!screen || !navigationController())
        return;
    screen->navigationItem()->setLargeTitleDisplayMode(
        ui::NavigationItemLargeTitleDisplayMode::Never);
    navigationController()->pushViewController(screen, true);
}

void VLDocumentOverviewViewController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                               const ui::IndexPath& indexPath) {
    if (sectionTypes_.at(static_cast<size_t>(indexPath.section)) == SectionReports) {
        switch (reportRowTypes_.at(static_cast<size_t>(indexPath.row))) {
            case RowReport:
                // The table's index path can be passed on unchanged, because the reports are
                // section 0 and start at row 0 there.
                push(dataProvider_->dataListViewControllerViewControllerForItemAtIndexPath(
                    nullptr, indexPath));
                break;
            case RowShowAll:
                push(base::make<VLDataListViewController>(
                    displayType_, profile_,
                    vl_listViewControllerDataProvider(displayType_, profile_,
                                                      profile_->unitController())));
                break;
            default:
                // Data Sources & Access opens the sources page once it exists.
                break;
        }
    }
    // Reached from each branch, so the tapped row doesn't stay selected when the user comes back
    // to the page.
    tableView.deselectRowAtIndexPath(indexPath, true);
}

std::shared_ptr<VLUserActivityResponder> VLDocumentOverviewViewController::applyTransitionActivity(
    const base::Value&) {
    // The page answers with itself whatever the activity holds. shared_from_this returns a pointer
    // to a base type, hence the cast.
    return std::static_pointer_cast<VLDocumentOverviewViewController>(shared_from_this());
}
