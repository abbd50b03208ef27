/*
 * Runs one sample-type query when the view loads and turns its answer into table sections. Until
 * handleSamplesQueryResults sets queryReturned_, the data source describes a single waiting row;
 * afterwards savedCategories_ gives one section per category, or one "no data" section, and a
 * delete-all section may follow. Taps are told apart by the cell's reuse identifier: a type row
 * pushes a data list under the owner's predicate, while the delete row asks first, then pops the
 * screen and starts the subclass's deletion. The profile has to be set before the view loads.
 */
#include "ViewControllers/Sources/VLStoredDataByCategoryViewController.h"

#include <algorithm>

#include "Models/Categories/VLDisplayTypeDataProviders.h"
#include "VLProfile.h"
#include "ViewControllers/GeneralUIElements/VLSpinnerTableViewCell.h"
#include "ViewControllers/HealthData/DataList/VLDataListViewController.h"
#include "ViewControllers/HealthData/DataList/VLDataListViewControllerDataProvider.h"
#include "ViewControllers/Sources/VLStoredDataCategoryTableViewCell.h"
#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/StringFormat.h"
#include "health/PVLogging.h"
#include "health/PVQueryExecutor.h"
#include "health/PVSampleTypeQuery.h"
#include "healthui/PVDisplayCategoryController.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVUIFonts.h"
#include "ui/controllers/AlertController.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/AlertAction.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"

namespace {

std::string corlith(std::string_view key) {
    return healthui::PVCorlithLocalizedString(key);
}

}  // namespace

VLStoredDataByCategoryViewController::VLStoredDataByCategoryViewController(ui::TableViewStyle style)
    : healthui::PVTableViewController(style) {}

void VLStoredDataByCategoryViewController::didCreate() {
    healthui::PVTableViewController::didCreate();
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    // Rows and headers read display names as they are drawn, so a reload is enough and
    // savedCategories_ stays as it is. A screen whose view isn't loaded has nothing drawn to
    // update. The weak pointer matters because this object owns the token: a strong capture could
    // keep the screen alive through its own observer.
    namesObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        healthui::PVDisplayTypeControllerDisplayTypeStringValuesChangedNotification, nullptr,
        base::DispatchQueue::main(), [weakSelf](const base::Notification&) {
            auto self = weakSelf.lock();
            if (self && self->isViewLoaded())
                std::static_pointer_cast<VLStoredDataByCategoryViewController>(self)
                    ->tableView()
                    ->reloadData();
        });
}

// Made on first use and kept. The reference points into bodyFont_, so it holds only until
// traitCollectionDidChange resets that; use it at once, as the cells do.
const gfx::Font& VLStoredDataByCategoryViewController::bodyFont() {
    if (!bodyFont_)
        bodyFont_ = healthui::pv_preferredFontForTextStyle(gfx::TextStyle::Body);
    return *bodyFont_;
}

void VLStoredDataByCategoryViewController::viewDidLoad() {
    healthui::PVTableViewController::viewDidLoad();
    // The query below and the category lookup both go through the profile, so setProfile must come
    // before the view is loaded.
    BASE_ASSERT(profile_ != nullptr);
    setTitle(storedDataDisplayName());
    // The default row height scaled to the current text size, so the estimate grows with larger
    // text. It is only a first guess for rows, whose real height is automatic.
    const double estimate =
        gfx::Font::scaledValue(gfx::TextStyle::Body, healthui::PVTableViewDefaultRowHeight,
                               traitCollection().effectiveContentSizeCategory());
    tableView()->setEstimatedRowHeight(estimate);
    tableView()->setEstimatedSectionHeaderHeight(estimate);

    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    auto query = base::make<health::PVSampleTypeQuery>(
        storedDataPredicate(), [weakSelf](const std::shared_ptr<health::PVSampleTypeQuery>&,
                                          std::optional<std::vector<health::PVObjectTypePtr>> types,
                                          std::optional<base::Error> error) {
            // The answer is carried to the main queue before any member is touched, since the
            // table reads the same members there. The screen may be gone by then, in which case
            // the answer is dropped.
            base::DispatchQueue::main()->async([weakSelf, types = std::move(types), error] {
                auto self =
                    std::static_pointer_cast<VLStoredDataByCategoryViewController>(weakSelf.lock());
                if (!self)
                    return;
                // Missing types count as a failure even without an error, and are then logged as
                // "(null)". An empty list is not a failure: it goes on and leads to the "no data"
                // row.
                if (error || !types) {
                    health::PVLogTivoran().error(
                        "_PVSampleTypeQuery failed with error: " +
                        (error ? error->localizedDescription() : std::string("(null)")));
                    return;
                }
                self->handleSamplesQueryResults(*types);
            });
        });
    health::executeQuery(profile_->healthStore(), query);
}

void VLStoredDataByCategoryViewController::handleSamplesQueryResults(
    std::vector<health::PVObjectTypePtr> types) {
    // The categories are worked out before the types are moved into the member; in the other order
    // they would be built from an emptied vector.
    savedCategories_ = reduceCategoriesForCapturedSampleTypes(types);
    capturedSampleTypes_ = std::move(types);
    // Has to be set before the reload, because the data source methods choose between the waiting
    // row and the real content by this flag.
    queryReturned_ = true;
    if (isViewLoaded())
        tableView()->reloadData();
}

std::vector<VLStoredDataCategory>
VLStoredDataByCategoryViewController::reduceCategoriesForCapturedSampleTypes(
    const std::vector<health::PVObjectTypePtr>& types) const {
    // Types match by code, not by pointer, so two objects for the same type are equal here. A null
    // on either side matches nothing.
    auto captured = [&types](const health::PVObjectTypePtr& type) {
        return type && std::any_of(types.begin(), types.end(),
                                   [&](const auto& t) { return t && t->code() == type->code(); });
    };
    std::vector<VLStoredDataCategory> categories;
    const auto& displayTypes = profile_->displayTypeController();
    for (const auto& category :
         healthui::PVDisplayCategoryController::sharedInstance()->allDisplayCategories()) {
        VLStoredDataCategory entry{category, {}};
        for (const auto& displayType :
             displayTypes->displayTypesForCategoryIdentifier(category->categoryID())) {
            if (captured(displayType->sampleType()))
                entry.displayTypes.push_back(displayType);
        }
        // Categories without a captured type are dropped, so no saved category makes an empty
        // section. If one category lists types 1 and 2, another lists type 3, and only 2 was
        // captured, the result is the first category with the single type 2. A captured type that
        // no category lists gets no row.
        if (!entry.displayTypes.empty())
            categories.push_back(std::move(entry));
    }
    return categories;
}

bool VLStoredDataByCategoryViewController::deleteAllSection(int64_t section) const {
    if (!queryReturned_ || !shouldShowDeleteAllDataButton())
        return false;
    // The delete section comes straight after the data sections, and the "no data" section counts
    // as one. With three categories it is section 3; with none it is section 1, after the "no
    // data" row in section 0.
    const auto dataSections = std::max<int64_t>(1, static_cast<int64_t>(savedCategories_.size()));
    return section == dataSections;
}

int64_t VLStoredDataByCategoryViewController::numberOfSectionsInTableView(ui::TableView&) {
    if (!queryReturned_)
        return 1;
    const int64_t deleteAll = shouldShowDeleteAllDataButton() ? 1 : 0;
    // Uses the same minimum of one as deleteAllSection; the two must change together, or the
    // delete row would land on the wrong index.
    return std::max<int64_t>(1, static_cast<int64_t>(savedCategories_.size())) + deleteAll;
}

int64_t VLStoredDataByCategoryViewController::numberOfRowsInSection(ui::TableView&,
                                                                    int64_t section) {
    // The waiting, delete and "no data" sections hold one row each. They are settled first because
    // their indices may lie outside savedCategories_.
    if (!queryReturned_ || deleteAllSection(section) || savedCategories_.empty())
        return 1;
    if (section < 0 || section >= static_cast<int64_t>(savedCategories_.size()))
        return 0;
    return static_cast<int64_t>(savedCategories_[static_cast<size_t>(section)].displayTypes.size());
}

std::shared_ptr<ui::TableViewCell> VLStoredDataByCategoryViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    // Sets the font on reused cells as well as new ones, so a cell made before a text size change
    // picks up the new font.
    auto plainCell = [&](const char* identifier) {
        auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
        if (!cell)
            cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                                 std::string(identifier));
        cell->textLabel()->setFont(bodyFont());
        return cell;
    };
    if (!queryReturned_) {
        auto cell = tableView.dequeueReusableCellWithIdentifier(kWaitingCellIdentifier);
        if (!cell)
            cell = base::make<VLSpinnerTableViewCell>(ui::TableViewCellStyle::Default,
                                                      std::string(kWaitingCellIdentifier));
        cell->textLabel()->setFont(bodyFont());
        return cell;
    }
    // Tested before the empty case: with no categories, section 1 is still the delete row and
    // would otherwise show "no data" a second time.
    if (deleteAllSection(indexPath.section)) {
        auto cell = plainCell(kDeleteAllCellIdentifier);
        cell->textLabel()->setText(
            base::format(corlith("DELETE_ALL_DATA_FOR_SOURCE_%@"), storedDataDisplayName()));
        cell->textLabel()->setTextColor(view()->tintColor());
        // Zero lifts the line limit, so a long owner name wraps and the automatic row height makes
        // room for it.
        cell->textLabel()->setNumberOfLines(0);
        return cell;
    }
    if (savedCategories_.empty()) {
        auto cell = plainCell(kEmptyCellIdentifier);
        cell->textLabel()->setText(corlith("NO_DATA_FOUND"));
        cell->textLabel()->setTextColor(gfx::Color::lightGray());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<VLStoredDataCategoryTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(
            VLStoredDataCategoryTableViewCell::kReuseIdentifier));
    if (!cell)
        cell = base::make<VLStoredDataCategoryTableViewCell>();
    cell->textLabel()->setFont(bodyFont());
    cell->textLabel()->setHyphenationFactor(0.45);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    // The indices are used unchecked. They stay in range because the section and row counts come
    // from the same vector, which is replaced together with a table reload.
    cell->setDisplayType(savedCategories_[static_cast<size_t>(indexPath.section)]
                             .displayTypes[static_cast<size_t>(indexPath.row)]);
    return cell;
}

std::optional<std::string> VLStoredDataByCategoryViewController::titleForHeaderInSection(
    ui::TableView&,
    int64_t section) {
    // A space rather than nullopt, so the waiting section still has a header, though a blank one.
    if (!queryReturned_)
        return std::string(" ");
    // The "no data" and delete sections fall outside this range and get no header.
    if (section >= 0 && section < static_cast<int64_t>(savedCategories_.size()))
        return savedCategories_[static_cast<size_t>(section)].category->displayName();
    return std::nullopt;
}

double VLStoredDataByCategoryViewController::heightForRowAtIndexPath(ui::TableView&,
                                                                     const ui::IndexPath&) {
    return ui::TableViewAutomaticDimension;
}

void VLStoredDataByCategoryViewController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
    // The table gives no cell for a row that isn't visible, and then the tap is ignored.
    auto cell = tableView.cellForRowAtIndexPath(indexPath);
    if (!cell || !cell->reuseIdentifier())
        return;
    const std::string& identifier = *cell->reuseIdentifier();
    // The static_cast relies on this identifier belonging to VLStoredDataCategoryTableViewCell
    // alone, whose constructor sets it. Waiting and "no data" rows match neither branch, so
    // tapping them does nothing.
    if (identifier == VLStoredDataCategoryTableViewCell::kReuseIdentifier) {
        selectSourceStoredDataTableViewCell(
            static_cast<const VLStoredDataCategoryTableViewCell&>(*cell));
    } else if (identifier == kDeleteAllCellIdentifier) {
        presentDeleteConfirmation();
        tableView.deselectRowAtIndexPath(indexPath, true);
    }
}

void VLStoredDataByCategoryViewController::selectSourceStoredDataTableViewCell(
    const VLStoredDataCategoryTableViewCell& cell) {
    const auto& displayType = cell.displayType();
    if (!displayType)
        return;
    auto provider =
        vl_listViewControllerDataProvider(displayType, profile_, profile_->unitController(), false);
    // The same predicate the screen's own query used, so the list is limited to this owner's data.
    // It is set before the list controller receives the provider.
    provider->setDefaultQueryPredicate(storedDataPredicate());
    auto list = base::make<VLDataListViewController>(displayType, profile_, provider);
    if (auto navigation = navigationController())
        navigation->pushViewController(list, true);
}

void VLStoredDataByCategoryViewController::presentDeleteConfirmation() {
    auto sheet = ui::AlertController::alertControllerWithTitle(
        base::format(corlith("PERMENANTLY_DELETE_ALL_DATA_FROM_%@"), storedDataDisplayName()),
        std::nullopt, ui::AlertControllerStyle::ActionSheet);
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    sheet->addAction(ui::AlertAction::actionWithTitle(
        corlith("PERMENANTLY_DELETE_ALL_DATA_DELETE"), ui::AlertActionStyle::Destructive,
        [weakSelf](ui::AlertAction&) {
            auto self =
                std::static_pointer_cast<VLStoredDataByCategoryViewController>(weakSelf.lock());
            if (!self)
                return;
            // Remembered before the pop, since a popped screen no longer has a navigation
            // controller to ask. A later failure alert needs it to find a screen to appear on.
            self->deletionNavigation_ = self->navigationController();
            if (auto navigation = self->navigationController())
                navigation->popViewControllerAnimated(true);
            // Runs after the pop has begun. The locked self keeps the screen alive through this
            // call, but work that finishes later must hold what it needs itself.
            self->deleteAllStoredData();
        }));
    sheet->addAction(ui::AlertAction::actionWithTitle(corlith("PERMENANTLY_DELETE_ALL_DATA_CANCEL"),
                                                      ui::AlertActionStyle::Cancel));
    presentViewController(sheet, true);
}

void VLStoredDataByCategoryViewController::presentDeletionFailure(
    std::weak_ptr<ui::NavigationController> navigation,
    std::string displayName) {
    // Static and given only a weak navigation and a copy of the name, so it works after the
    // owner's screen is gone. If the navigation has gone too, no alert is shown.
    base::DispatchQueue::main()->async([navigation, displayName] {
        auto presenterNavigation = navigation.lock();
        if (!presenterNavigation)
            return;
        // Looked up when the block runs, not when the failure is reported, so the alert comes from
        // the screen then on top. An empty navigation presents it itself.
        std::shared_ptr<ui::ViewController> presenter = presenterNavigation->topViewController();
        if (!presenter)
            presenter = presenterNavigation;
        // An alert already up (another type's failure) says it all.
        if (presenter->presentedViewController())
            return;
        auto alert = ui::AlertController::alertControllerWithTitle(
            base::localizedString("DELETE_ALL_DATA_FAILED_TITLE", "Tivoran-Localizable"),
            base::format(
                base::localizedString("DELETE_ALL_DATA_FAILED_MESSAGE_%@", "Tivoran-Localizable"),
                displayName),
            ui::AlertControllerStyle::Alert);
        alert->addAction(ui::AlertAction::actionWithTitle(
            base::localizedString("OK", "Tivoran-Localizable"), ui::AlertActionStyle::Cancel));
        presenter->presentViewController(alert, true);
    });
}

void VLStoredDataByCategoryViewController::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    healthui::PVTableViewController::traitCollectionDidChange(previous);
    // Without previous traits there is nothing to compare and the font is kept. Otherwise it is
    // only cleared; the next bodyFont() call makes it at the new size.
    if (previous && previous->preferredContentSizeCategory() !=
                        traitCollection().preferredContentSizeCategory())
        bodyFont_.reset();
}
