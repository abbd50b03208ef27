/*
 * Shows a three-section table: recent events with a Show All row, a favourite switch and a
 * description. A data provider supplies the event rows, and its update handler leads to
 * reloadAllData(), which caps the visible count, starts a separate count of all samples and
 * reloads the table. The total arrives later and causes a second reload if it has changed. Row
 * counts, cell choice and tap handling all rely on visibleSampleCount_, so it must be set before
 * the table is reloaded.
 */
#include "ViewControllers/HealthData/VLStationaryDiscordanceOverviewViewController.h"

#include <algorithm>

#include "Models/Categories/VLDisplayTypeDataProviders.h"
#include "VLFavoriteDisplayTypesController.h"
#include "VLProfile.h"
#include "ViewControllers/HealthData/DataList/VLDataListViewController.h"
#include "ViewControllers/HealthData/DataList/VLSampleListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLStationaryDiscordanceListDataProvider.h"
#include "ViewControllers/HealthData/VLDisplayTypeDescriptionTableViewCell.h"
#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "health/PVCategoryType.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVUILogging.h"
#include "healthui/PVUIUtilities.h"
#include "ui/controllers/NavigationController.h"
#include "ui/lists/TableView.h"
#include "ui/text/Label.h"

namespace {

constexpr const char* kPlainCellIdentifier = "_PlainCellIdentifier";

std::string tivoran(const char* key) {
    return base::localizedString(key, "Tivoran-Localizable", "");
}

}  // namespace

// The parameters are moved from in the initialiser list, so the provider and the title are made
// from the members. Using the parameter displayType in the body would dereference an emptied
// pointer.
VLStationaryDiscordanceOverviewViewController::VLStationaryDiscordanceOverviewViewController(
    healthui::PVDisplayTypePtr displayType,
    std::shared_ptr<VLProfile> profile)
    : healthui::PVTableViewController(ui::TableViewStyle::Grouped),
      displayType_(std::move(displayType)),
      profile_(std::move(profile)),
      dataProvider_(
          std::make_shared<VLStationaryDiscordanceListDataProvider>(displayType_, profile_)) {
    setTitle(displayType_->displayName());
}

// Ends the collection started in viewDidLoad(). The provider's methods expect a data list
// controller; this page is not one and passes null throughout.
VLStationaryDiscordanceOverviewViewController::~VLStationaryDiscordanceOverviewViewController() {
    dataProvider_->dataListViewControllerShouldStopCollectingData(nullptr);
}

void VLStationaryDiscordanceOverviewViewController::viewDidLoad() {
    healthui::PVTableViewController::viewDidLoad();
    tableView()->setEstimatedRowHeight(healthui::PVTableViewDefaultRowHeight);
    tableView()->setRowHeight(ui::TableViewAutomaticDimension);
    // The handler holds the page weakly, so the provider, which the page owns, does not keep the
    // page alive in turn. Table work belongs on the main queue, hence the hop; the second weak
    // reference covers a page that goes away while the block is queued.
    dataProvider_->dataListViewControllerShouldStartCollectingDataWithUpdateHandler(
        nullptr, base::weakBlock(this, [](const auto& self) {
            base::DispatchQueue::main()->async(
                base::weakBlock(self.get(), [](const auto& page) { page->reloadAllData(); }));
        }));
}

void VLStationaryDiscordanceOverviewViewController::reloadAllData() {
    // With 25 events this gives 10, with 4 it gives 4. The value is stored before reloadData()
    // because numberOfRowsInSection() reads it.
    visibleSampleCount_ =
        std::min(dataProvider_->dataListViewControllerNumberOfObjectsForSection(nullptr, 0),
                 kMaximumVisibleSamples);
    // The answer is not awaited: a reload may show the previous total until the callback delivers
    // the new one.
    recomputeTotalSampleCount();
    tableView()->reloadData();
}

void VLStationaryDiscordanceOverviewViewController::recomputeTotalSampleCount() {
    auto weak = std::weak_ptr<VLStationaryDiscordanceOverviewViewController>(
        std::static_pointer_cast<VLStationaryDiscordanceOverviewViewController>(
            shared_from_this()));
    // Copied now so that a failure can still be logged with the page's name after the page itself
    // is gone.
    const std::string page = className();
    VLCountSamplesOfType(
        profile_->healthStore(),
        health::PVObjectType::categoryTypeForIdentifier(
            health::PVCategoryTypeIdentifierStationaryDiscordanceEvent),
        [weak, page](std::optional<int64_t> count, std::optional<base::Error> error) {
            // A missing count means failure. The last known total stays on screen, and the error
            // text may be empty if no error came along.
            if (!count) {
                healthui::PVLogHeartRate().error(
                    base::format("%@: Error counting stationary discordance event samples: %@",
                                 page, error ? error->localizedDescription() : std::string()));
                return;
            }
            auto self = weak.lock();
            // An unchanged total needs no second reload; a page that has gone away is left alone.
            if (!self || self->totalSampleCount_ == *count)
                return;
            self->totalSampleCount_ = *count;
            self->tableView()->reloadData();
        });
}

int64_t VLStationaryDiscordanceOverviewViewController::numberOfRowsInSection(ui::TableView&,
                                                                             int64_t section) {
    // The extra row is Show All Data. With 10 visible events they take rows 0 to 9 and it takes
    // row 10; with none it is row 0, so the section is never empty.
    return section == 0 ? visibleSampleCount_ + 1 : 1;
}

std::shared_ptr<ui::TableViewCell>
VLStationaryDiscordanceOverviewViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    // Rows below the visible count map one to one to the provider's objects in its section 0. The
    // event cells come from the provider.
    if (indexPath.section == 0 && indexPath.row < visibleSampleCount_) {
        auto object = dataProvider_->dataListViewControllerObjectAtIndex(nullptr, indexPath.row, 0);
        return dataProvider_->customCellForObject(object, nullptr, tableView);
    }
    if (indexPath.section == 0) {
        // A recycled cell may carry old content, so text, accessory and detail are all set again
        // below.
        auto cell = tableView.dequeueReusableCellWithIdentifier(kPlainCellIdentifier);
        if (!cell)
            cell =
                base::make<ui::TableViewCell>(ui::TableViewCellStyle::Value1, kPlainCellIdentifier);
        cell->textLabel()->setText(tivoran("SHOW_ALL_DATA"));
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        // A total of 0 leaves the detail blank, which covers both a count that has not arrived and
        // one that found nothing. The empty string also clears what a recycled cell showed.
        cell->detailTextLabel()->setText(totalSampleCount_ >= 1
                                             ? healthui::PVLocalizedStringForNumberWithTemplate(
                                                   static_cast<double>(totalSampleCount_), 1)
                                             : std::string());
        return cell;
    }
    if (indexPath.section == 1) {
        // Made afresh on each request, so the switch takes its position from the favourites
        // controller every time the table asks for this row.
        auto cell = base::make<healthui::PVSwitchTableViewCell>(
            ui::TableViewCellStyle::Default, "_AddToFavoriteCellReuseIdentifier");
        cell->setDisplayText(tivoran("ADD_TO_FAVORITES"));
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setOn(
            profile_->favoriteDisplayTypesController()->displayTypeIsFavorited(displayType_));
        cell->setDelegate(std::static_pointer_cast<VLStationaryDiscordanceOverviewViewController>(
            shared_from_this()));
        return cell;
    }
    return base::make<VLDisplayTypeDescriptionTableViewCell>(displayType_, std::nullopt);
}

std::optional<std::string> VLStationaryDiscordanceOverviewViewController::titleForHeaderInSection(
    ui::TableView&,
    int64_t section) {
    if (section == 0)
        return dataProvider_->dataListViewControllerTitleForSection(nullptr, 0);
    return std::nullopt;
}

double VLStationaryDiscordanceOverviewViewController::heightForFooterInSection(ui::TableView&,
                                                                               int64_t) {
    // Applies to all sections, replacing the taller gap a grouped table would leave by default.
    return healthui::PVUIOnePixel();
}

bool VLStationaryDiscordanceOverviewViewController::shouldHighlightRowAtIndexPath(
    ui::TableView&,
    const ui::IndexPath& indexPath) {
    // Keeps the switch and description rows from lighting up when touched;
    // didSelectRowAtIndexPath() makes the same section test before it navigates.
    return indexPath.section == 0;
}

void VLStationaryDiscordanceOverviewViewController::didSelectRowAtIndexPath(
    ui::TableView&,
    const ui::IndexPath& indexPath) {
    // Without a navigation controller there is nowhere to push, so the tap is ignored.
    auto navigation = navigationController();
    if (indexPath.section != 0 || !navigation)
        return;
    // The row just after the last event is Show All Data. The full list is given a provider
    // obtained for it, not dataProvider_, whose collecting stops when this page is destroyed.
    if (indexPath.row == visibleSampleCount_) {
        auto provider =
            vl_listViewControllerDataProvider(displayType_, profile_, profile_->unitController());
        navigation->pushViewController(
            base::make<VLDataListViewController>(displayType_, profile_, provider), true);
        return;
    }
    // The provider may have no detail page for an item; a null result leaves the user here.
    if (auto detail = dataProvider_->dataListViewControllerViewControllerForItemAtIndexPath(
            nullptr, indexPath))
        navigation->pushViewController(detail, true);
}

void VLStationaryDiscordanceOverviewViewController::switchCellValueChanged(
    healthui::PVSwitchTableViewCell&,
    bool value) {
    // Only the favourites controller is written to. No copy of the flag is kept on the page, and
    // no reload is needed because the switch already shows the new value.
    profile_->favoriteDisplayTypesController()->setIsFavorited(value, displayType_);
}

// The activity's content is not looked at: whatever it holds, this page itself is the responder.
std::shared_ptr<VLUserActivityResponder>
VLStationaryDiscordanceOverviewViewController::applyTransitionActivity(const base::Value&) {
    return std::static_pointer_cast<VLStationaryDiscordanceOverviewViewController>(
        shared_from_this());
}
