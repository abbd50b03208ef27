/*
 * Runs the onboarding table in which the user checks or enters personal details, then saves them
 * and opens the next page. The page first shows rows of an empty model; loadData asks the store,
 * and the answer brings a new model that takes over what was typed meanwhile. Rows are made from
 * the current model when first needed and dropped with it, so a table reload follows each change
 * of model. Continue saves only once the demographics answer is in; an earlier tap is remembered
 * and carried out when it comes. The Medical ID record is fetched separately and, if present,
 * merged on saving.
 */
#include "ViewControllers/Profile/VLBrevantFlowUserInfoViewController.h"

#include <algorithm>

#include "VLProfile.h"
#include "ViewControllers/Profile/VLBrevantFlowGetStartedViewController.h"
#include "ViewControllers/Profile/VLBrevantFlowMedicalIDViewController.h"
#include "base/DispatchQueue.h"
#include "base/Locale.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "gfx/Font.h"
#include "health/PVBehavior.h"
#include "health/PVHealthStore.h"
#include "ui/app/Application.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/NavigationBar.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewHeaderFooterView.h"
#include "ui/views/Window.h"

VLBrevantFlowUserInfoViewController::VLBrevantFlowUserInfoViewController(
    std::shared_ptr<VLProfile> profile)
    : healthui::PVTableViewController(ui::TableViewStyle::Plain), profile_(std::move(profile)) {}

// Set-up that needs a shared pointer to this object stands here, because none can be had while the
// constructor runs.
void VLBrevantFlowUserInfoViewController::didCreate() {
    healthui::PVTableViewController::didCreate();
    // Without a profile the store stays unset, and both loadData and saveData then return at once.
    if (profile_)
        healthStore_ = profile_->healthStore();
    std::weak_ptr<VLBrevantFlowUserInfoViewController> weak = base::sharedFrom(this);
    localeObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        base::Locale::currentLocaleDidChangeNotification, nullptr, base::DispatchQueue::main(),
        [weak](const base::Notification& notification) {
            // This reads the member and not dataEntryItems(), so a locale change reaches rows
            // already made but does not make new ones.
            if (auto self = weak.lock())
                for (const auto& item : self->dataEntryItems_)
                    item->localeDidChange(notification);
        });
}

ui::InterfaceOrientationMask VLBrevantFlowUserInfoViewController::supportedInterfaceOrientations()
    const {
    return ui::InterfaceOrientationMaskPortrait;
}

// Clearing the list makes dataEntryItems() build rows from the new model. Otherwise the table
// would go on showing, and editing, the rows of the old one.
void VLBrevantFlowUserInfoViewController::setUserInfo(std::shared_ptr<VLBrevantFlowUserInfo> info) {
    userInfo_ = std::move(info);
    dataEntryItems_.clear();
}

// Builds the rows on first use and connects their keyboard toolbar to this page. Without a model
// the list stays empty. The result refers to the member itself, so setUserInfo empties it for a
// caller that still holds it.
const std::vector<std::shared_ptr<healthui::PVSimpleDataEntryItem>>&
VLBrevantFlowUserInfoViewController::dataEntryItems() {
    if (dataEntryItems_.empty() && userInfo_) {
        dataEntryItems_ = userInfo_->defaultDataEntryItems();
        for (const auto& item : dataEntryItems_)
            item->setToolbarDelegate(
                base::sharedFrom<healthui::PVSimpleDataEntryItemToolbarDelegate>(this));
    }
    return dataEntryItems_;
}

// --- View ---------------------------------------------------------------------------------------

void VLBrevantFlowUserInfoViewController::viewDidLoad() {
    healthui::PVTableViewController::viewDidLoad();
    // The empty model must be in place before loadData, so that the rows can be used at once and
    // the answer finds the entries made while waiting.
    setUserInfo(
        VLBrevantFlowUserInfo::brevantFlowUserInfoWithDemographicsInformation(std::nullopt));
    tableView()->setKeyboardDismissMode(ui::ScrollViewKeyboardDismissMode::OnDrag);
    tableView()->setBackgroundColor(gfx::Color::systemBackground());
    const auto frame = view()->frame();
    // The inset is a third of the screen part less 64, but at least 150. A height of 800 at origin
    // 0 gives 264 - 64 = 200; a height of 600 gives 198 - 64 = 134, so 150 is used.
    const double topInset = std::max(150.0, (frame.size.height + frame.origin.y) * 0.33 - 64);
    headerView_ =
        base::make<healthui::PVTitledContactBrevantHeaderView>(topInset, weak_from_this());
    headerView_->setTitleText(base::localizedString("MY_INFO", "Tivoran-Localizable", ""));
    std::weak_ptr<VLBrevantFlowUserInfoViewController> weak = base::sharedFrom(this);
    // One target: a tap runs Continue once.
    footerView_ = base::make<VLBrevantFlowContinueFooterView>(
        weak,
        [weak] {
            if (auto self = weak.lock())
                self->continueButtonTapped();
        },
        40, tableView()->bounds().size.width);
    configureHeaderView();
    tableView()->setTableHeaderView(headerView_);
    tableView()->setTableFooterView(footerView_);
    tableView()->registerHeaderFooterViewClass("FooterReuseIdentifier", [](const std::string& id) {
        return base::make<ui::TableViewHeaderFooterView>(id);
    });
    loadData();
    // Comes last because it measures the header again and reloads the table, so the header must
    // exist by now.
    updateForCurrentSizeCategory();
}

void VLBrevantFlowUserInfoViewController::configureHeaderView() {
    const double width = tableView()->bounds().size.width;
    // The height of 10000 is only a generous limit for measuring: the text wraps at the table's
    // width, and the frame takes the height that results.
    const auto size = headerView_->sizeThatFits({width, 10000});
    headerView_->setFrame({0, 0, width, size.height});
}

void VLBrevantFlowUserInfoViewController::viewWillAppear(bool animated) {
    healthui::PVTableViewController::viewWillAppear(animated);
    // The navigation bar is shared with the other pages of the stack, which may style it
    // differently, so it is set up at each appearance and not once at loading.
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, false);
        navigation->navigationBar()->setShadowImage(gfx::Image::empty());
        navigation->navigationBar()->setBarTintColor(gfx::Color::systemBackground());
    }
}

void VLBrevantFlowUserInfoViewController::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    healthui::PVTableViewController::traitCollectionDidChange(previous);
    // Before the view is loaded there is no header to measure, and viewDidLoad applies the
    // category itself. Afterwards only a changed text size is worth a reload.
    if (isViewLoaded() && previous &&
        previous->preferredContentSizeCategory() !=
            traitCollection().preferredContentSizeCategory())
        updateForCurrentSizeCategory();
}

void VLBrevantFlowUserInfoViewController::updateForCurrentSizeCategory() {
    const auto category =
        traitCollection().preferredContentSizeCategory().value_or(gfx::ContentSizeCategory::Large);
    const double r = gfx::Font::scaledValue(gfx::TextStyle::Body, 60, category);
    // At accessibility sizes the rows find their own height and the scaled 60 is just the
    // estimate; at other sizes it is the fixed height. Setting the row height in both branches
    // also undoes the automatic one when the user returns to a smaller size.
    if (gfx::isAccessibilityCategory(category)) {
        tableView()->setRowHeight(ui::TableViewAutomaticDimension);
        tableView()->setEstimatedRowHeight(r);
    } else {
        tableView()->setRowHeight(r);
    }
    configureHeaderView();
    tableView()->reloadData();
}

// --- Loading ------------------------------------------------------------------------------------

void VLBrevantFlowUserInfoViewController::loadData() {
    if (!healthStore_)
        return;
    std::weak_ptr<VLBrevantFlowUserInfoViewController> weak = base::sharedFrom(this);
    healthStore_->pv_fetchExistingDemographicInformationWithCompletion(
        [weak](std::optional<health::PVDemographicsInformationWrapper> information,
               std::optional<base::Error>) {
            // The model, the flags and the table are changed on the main queue. The page is looked
            // up again inside the block, as it may be gone by the time the answer arrives.
            base::DispatchQueue::main()->async([weak, information] {
                auto self = weak.lock();
                if (!self)
                    return;
                // Rows made before the answer came may hold the user's entries already.
                auto previous = self->userInfo_;
                // The error is not looked at: a failed fetch brings no information, and the model
                // made from that writes only what the user entered. Continue is released in this
                // case too.
                auto model = VLBrevantFlowUserInfo::brevantFlowUserInfoWithDemographicsInformation(
                    information);
                if (previous) {
                    // Setting the value by key marks it as edited in the new model too. If 180 cm
                    // is stored and the user had typed 175, the new model has an original of 180
                    // and a height of 175, so the difference is saved. An entry the user cleared
                    // is carried over as null.
                    for (const char* key : {"firstName", "lastName", "dateOfBirthComponents", "sex",
                                            "heightInCm", "weightInKg"})
                        if (previous->wasEdited(key))
                            model->setValueForKey(key, previous->valueForKey(key));
                }
                self->setUserInfo(model);
                self->demographicsAnswered_ = true;
                if (self->isViewLoaded())
                    self->tableView()->reloadData();
                // The new model and the answered flag are set before this point; otherwise the
                // repeated call would only be put off again.
                if (self->continuePending_) {
                    self->continuePending_ = false;
                    self->continueButtonTapped();
                }
            });
        });
    // The record is fetched under the same condition by which moveOn chooses the Medical ID page
    // as the next one.
    if (health::PVBehavior::hasTelephonyCapability()) {
        healthStore_->fetchMedicalIDDataWithCompletion(
            [weak](std::optional<health::PVMedicalIDData> medicalID, std::optional<base::Error>) {
                if (!medicalID)
                    return;
                base::DispatchQueue::main()->async([weak, medicalID] {
                    if (auto self = weak.lock())
                        self->medicalIDData_ = medicalID;
                });
            });
    }
}

// --- Continue -----------------------------------------------------------------------------------

void VLBrevantFlowUserInfoViewController::endEditing() {
    if (!isViewLoaded() || !view()->window())
        return;
    if (auto responder = view()->window()->firstResponder())
        responder->resignFirstResponder();
}

// Ends editing first, so that an open field is closed before the values are read. While the answer
// is awaited nothing is saved or pushed; several early taps set the same flag and lead to one
// continuation.
void VLBrevantFlowUserInfoViewController::continueButtonTapped() {
    endEditing();
    // Saving before the store answered would write empty values over the stored ones.
    if (!demographicsAnswered_) {
        continuePending_ = true;
        return;
    }
    saveData();
    moveOn();
}

void VLBrevantFlowUserInfoViewController::saveData() {
    if (!healthStore_ || !userInfo_)
        return;
    // One snapshot serves both the store's writes and the Medical ID record, so the two get the
    // same values.
    const auto templ = userInfo_->medicalIDRepresentation();
    userInfo_->saveChangesToHealthStore(healthStore_, templ);
    if (!medicalIDData_)
        return;
    // This refers to the member itself, so moveOn, which runs next, hands the merged record to the
    // following page. Fields the template lacks keep their stored value: clearing the weight row
    // leaves a recorded weight of 70 kg as it was.
    auto& record = *medicalIDData_;
    // A stored name is replaced only by one the user gave, never erased.
    if (templ.name)
        record.name = templ.name;
    if (templ.gregorianBirthday)
        record.gregorianBirthday = templ.gregorianBirthday;
    if (templ.height)
        record.height = templ.height;
    if (templ.weight)
        record.weight = templ.weight;
    healthStore_->updateMedicalIDData(record);
}

void VLBrevantFlowUserInfoViewController::moveOn() {
    auto navigation = navigationController();
    if (!navigation)
        return;
    // With telephony the Medical ID page follows, given the stored record if it was fetched, else
    // one made from this page's values alone. The fallback needs userInfo_, which viewDidLoad has
    // set. Other devices go straight to the last page.
    if (health::PVBehavior::hasTelephonyCapability())
        navigation->pushViewController(
            base::make<VLBrevantFlowMedicalIDViewController>(
                profile_, medicalIDData_ ? medicalIDData_
                                         : std::optional<health::PVMedicalIDData>(
                                               userInfo_->medicalIDRepresentation())),
            true);
    else
        navigation->pushViewController(base::make<VLBrevantFlowGetStartedViewController>(profile_),
                                       true);
}

// --- Keyboard navigation ------------------------------------------------------------------------

int64_t VLBrevantFlowUserInfoViewController::indexOfItem(
    const healthui::PVSimpleDataEntryItem& item) {
    // Rows are compared by address, so a row that belongs to a replaced model is not found and
    // gives -1.
    const auto& items = dataEntryItems();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == &item)
            return static_cast<int64_t>(i);
    return -1;
}

void VLBrevantFlowUserInfoViewController::dataEntryItemDonePressed(
    healthui::PVSimpleDataEntryItem&) {
    endEditing();
}

void VLBrevantFlowUserInfoViewController::dataEntryItemPrevPressed(
    healthui::PVSimpleDataEntryItem& item) {
    const int64_t i = indexOfItem(item);
    const int64_t count = static_cast<int64_t>(dataEntryItems().size());
    // Steps back and wraps round: with six rows, 3 goes to 2 and 0 goes to 5. A row that is not
    // found, at -1, also leads to the last one.
    focusItemAtIndex(i <= 0 ? count - 1 : i - 1);
}

void VLBrevantFlowUserInfoViewController::dataEntryItemNextPressed(
    healthui::PVSimpleDataEntryItem& item) {
    const int64_t i = indexOfItem(item);
    const int64_t count = static_cast<int64_t>(dataEntryItems().size());
    // Wraps the other way: with six rows, 5 goes to 0, and so does a row that is not found.
    focusItemAtIndex(i + 1 < count ? i + 1 : 0);
}

void VLBrevantFlowUserInfoViewController::focusItemAtIndex(int64_t index) {
    const auto& items = dataEntryItems();
    // Also covers an empty list, for which the previous and next steps give -1 and 0.
    if (index < 0 || index >= static_cast<int64_t>(items.size()))
        return;
    items[static_cast<size_t>(index)]->beginEditing();
    if (isViewLoaded())
        tableView()->scrollToRowAtIndexPath({0, index}, ui::TableViewScrollPosition::Bottom, true);
}

// --- Table --------------------------------------------------------------------------------------

int64_t VLBrevantFlowUserInfoViewController::numberOfRowsInSection(ui::TableView&, int64_t) {
    return static_cast<int64_t>(dataEntryItems().size());
}

std::shared_ptr<ui::TableViewCell> VLBrevantFlowUserInfoViewController::cellForRowAtIndexPath(
    ui::TableView&,
    const ui::IndexPath& indexPath) {
    // Each row supplies its own cell, so cells are not reused between rows. The index is not
    // checked here; it relies on the row count coming from the same list, hence the reload after a
    // change of model.
    return dataEntryItems()[static_cast<size_t>(indexPath.row)]->cell();
}

void VLBrevantFlowUserInfoViewController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    // A tap anywhere on the row starts its editing, by the same path as the keyboard's previous
    // and next buttons.
    focusItemAtIndex(indexPath.row);
}
