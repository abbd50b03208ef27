/*
 * Runs the tab for a person's medical record: a table of call-to-action rows while there is none,
 * and a record screen pushed on top once there is one. Both follow from medicalIDData_, which
 * fetches and the editor's outcomes change and from which handleFetchedMedicalIDData picks the
 * table or the screen. medicalIDIsNew_ marks a draft that has not been saved yet, so that leaving
 * the editor can discard it. Store replies and change notices reach this state on the main queue,
 * and callbacks that need the controller hold it weakly.
 */
#include "ViewControllers/MedicalID/VLMedicalIDViewController.h"

#include "VLProfile.h"
#include "VLTabBarIcons.h"
#include "VLUserActivityManager.h"
#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "contacts/CNContactStore.h"
#include "health/PVHealthStore.h"
#include "health/PVLogging.h"
#include "healthui/PVIDRegisteredReviewCell.h"
#include "healthui/PVMedicalIDCallToActionTableViewCell.h"
#include "healthui/PVMedicalIDContactLoading.h"
#include "healthui/PVOrganDonationCallToActionTableViewCell.h"
#include "healthui/PVOrganDonationConnectionManager.h"
#include "healthui/PVOrganDonationRegisterViewController.h"
#include "healthui/PVOrganDonationRegisteredTableViewCell.h"
#include "healthui/PVUIUtilities.h"
#include "ui/app/Application.h"
#include "ui/controllers/TransitionCoordinator.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationItem.h"
#include "ui/controls/TabBarItem.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"

#include "base/CrossProcessNotification.h"

using healthui::PVMedicalIDViewController;
using healthui::PVOrganDonationConnectionManager;

namespace {
constexpr const char* kAppTable = "Tivoran-Localizable";
}  // namespace

VLMedicalIDViewController::VLMedicalIDViewController(std::shared_ptr<VLProfile> profile)
    : healthui::PVTableViewController(ui::TableViewStyle::Plain), profile_(std::move(profile)) {}

VLMedicalIDViewController::~VLMedicalIDViewController() = default;

void VLMedicalIDViewController::didCreate() {
    healthui::PVTableViewController::didCreate();
    const std::string title = base::localizedString("MEDICAL_ID", kAppTable, "");
    setTitle(title);
    setTabBarItem(std::make_shared<ui::TabBarItem>(title, VLTabBarIconNamed("medical_ID"), 3));
    // Starts the fetch early, possibly before the view is loaded. A record that arrives by then is
    // only kept, and the load in viewDidLoad shows it.
    loadMedicalIDDataIfNecessary();
}

ui::InterfaceOrientationMask VLMedicalIDViewController::supportedInterfaceOrientations() const {
    return ui::InterfaceOrientationMaskPortrait;
}

// --- Loading ------------------------------------------------------------------------------------

// A fetch runs when there is no record yet or the store announced a change;
// otherwise the kept record is shown again, unless its screen is up already.
// Loads asked for while a fetch runs are dropped with their completions.
void VLMedicalIDViewController::loadMedicalIDDataIfNecessary(LoadCompletion completion) {
    if (loadingMedicalID_)
        return;
    if (!medicalIDData_ || shouldReloadMedicalIDData_) {
        // Set before the reload, because numberOfSectionsInTableView reads it: the table goes
        // empty while the fetch runs.
        loadingMedicalID_ = true;
        if (isViewLoaded())
            tableView()->reloadData();
        // The reply may come after this controller is gone; it is then dropped, and its completion
        // with it.
        std::weak_ptr<VLMedicalIDViewController> weak = base::sharedFrom(this);
        profile_->healthStore()->fetchMedicalIDDataWithCompletion(
            [weak, completion](std::optional<health::PVMedicalIDData> medicalID,
                               std::optional<base::Error>) {
                // The flags and views are used on the main queue, so the reply hops there
                // whichever queue the store answers on.
                base::DispatchQueue::main()->async([weak, completion, medicalID] {
                    auto self = weak.lock();
                    if (!self)
                        return;
                    // The record is taken in first, so the completion runs with loadingMedicalID_
                    // already false and may itself ask for another load.
                    self->handleFetchedMedicalIDData(medicalID);
                    if (completion)
                        completion(medicalID);
                });
            });
        return;
    }
    // A caller cannot count on the completion here: with the record's screen already up, the call
    // ends without running it.
    if (!currentMedicalIDViewController()) {
        handleFetchedMedicalIDData(medicalIDData_);
        if (completion)
            completion(medicalIDData_);
    }
}

void VLMedicalIDViewController::handleFetchedMedicalIDData(
    std::optional<health::PVMedicalIDData> medicalID) {
    // Cleared before any reload below; while it is set the table reports no sections and its rows
    // would stay hidden.
    loadingMedicalID_ = false;
    medicalIDData_ = std::move(medicalID);
    // A record from the store is no draft, so a later cancel must not throw it away.
    if (medicalIDData_)
        medicalIDIsNew_ = false;
    if (!isViewLoaded())
        return;
    if (medicalIDData_) {
        showMedicalIDView();
    } else {
        popToTab();
        tableView()->reloadData();
    }
}

void VLMedicalIDViewController::popToTab() {
    if (auto navigation = navigationController())
        navigation->popToRootViewControllerAnimated(false);
    // Forgotten so that the next record gets a new screen, and so that a push still waiting for a
    // transition finds a mismatch in pushMedicalIDView and gives up.
    currentMedicalIDViewController_.reset();
}

// --- Creating -----------------------------------------------------------------------------------

health::PVMedicalIDData VLMedicalIDViewController::createMedicalIDDataFromMeCardAndVessra() {
    auto medicalID = profile_->healthStore()->createMedicalIDData();
    // A stored registrant fills in isOrganDonor only where the new record has no value of its own.
    if (PVOrganDonationConnectionManager::hasStoredRegistrant() && !medicalID.isOrganDonor)
        medicalID.isOrganDonor = 2;
    // The card is read with the keys the record asks for; our store reads whole cards.
    (void)healthui::PVMedicalIDContactKeysToLoad();
    std::optional<contacts::CNContact> me;
    auto result = contacts::CNContactStore::unifiedMeContact();
    // A card that cannot be read does not stop the creation: the error is logged, me stays empty
    // and the record is still returned.
    if (result)
        me = *result;
    else
        health::PVLogLegacy().info("Error getting Me card: " +
                                   result.error().localizedDescription());
    healthui::PVMedicalIDLoadFromContact(medicalID, me);
    return medicalID;
}

void VLMedicalIDViewController::createMedicalIDTapped() {
    // A record already held is edited as it is. Otherwise a draft is built and marked new, and
    // this has to happen before showMedicalIDEditor, which reads the flag to decide on the delete
    // button. The draft lives only in this controller until the editor saves.
    if (!medicalIDData_) {
        medicalIDData_ = createMedicalIDDataFromMeCardAndVessra();
        medicalIDIsNew_ = true;
    }
    showMedicalIDEditor();
}

std::shared_ptr<PVMedicalIDViewController>
VLMedicalIDViewController::medicalIDViewControllerInEditMode(bool editMode) {
    auto screen = base::make<PVMedicalIDViewController>(editMode, false, true);
    screen->setHealthStore(profile_->healthStore());
    screen->setDelegate(base::sharedFrom<healthui::PVMedicalIDViewControllerDelegate>(this));
    // A draft has nothing in the store to delete, so the button appears only for a record that is
    // not new.
    screen->setShowsDeleteButton(!medicalIDIsNew_);
    return screen;
}

void VLMedicalIDViewController::showMedicalIDEditor() {
    auto editor = medicalIDViewControllerInEditMode(true);
    editor->setMedicalID(medicalIDData_.value_or(health::PVMedicalIDData()));
    editor->setShowsDeleteButton(!medicalIDIsNew_);
    // The navigation controller around the editor is what gets presented, so that is the object
    // kept: later checks compare presentedViewController() with it, not with the editor.
    medicalIDEditor_ = base::make<healthui::PVNavigationController>(editor);
    presentViewController(medicalIDEditor_, true);
}

void VLMedicalIDViewController::dismissMedicalIDEditor() {
    // Acts only when the editor is what this controller presents. It can therefore be called after
    // any outcome, and the organ donation form, which is presented the same way, is not closed by
    // mistake. An editor that is no longer presented is forgotten in
    // assertViewStateWhenViewDidAppear instead.
    if (medicalIDEditor_ && presentedViewController() == medicalIDEditor_) {
        dismissViewControllerAnimated(true);
        medicalIDEditor_.reset();
    }
}

// --- Showing the record -------------------------------------------------------------------------

void VLMedicalIDViewController::showMedicalIDView() {
    dismissMedicalIDEditor();
    // The screen already up gets the record as it is now (another process may
    // have changed it); a second screen is never pushed.
    if (auto current = currentMedicalIDViewController()) {
        if (medicalIDData_)
            current->setMedicalID(*medicalIDData_);
        return;
    }
    auto screen = medicalIDViewControllerInEditMode(false);
    screen->setAllowsEditing(true);
    screen->setShowsHints(true);
    screen->setMedicalID(medicalIDData_.value_or(health::PVMedicalIDData()));
    screen->setTitle(title());
    // The screen gets an item of its own, with this controller's title and image, so the two
    // controllers do not share one object.
    if (auto item = tabBarItem())
        screen->setTabBarItem(std::make_shared<ui::TabBarItem>(title(), item->image(), 3));
    // Going back would uncover the call-to-action table, which is for the time without a record.
    screen->navigationItem()->setHidesBackButton(true);
    // Set before the push, which may be delayed. Loads that finish in between find this screen and
    // update it in place, and pushMedicalIDView compares against it when its turn comes.
    currentMedicalIDViewController_ = screen;
    auto navigation = navigationController();
    if (!navigation)
        return;
    // A push in the middle of another transition would collide with it, so it waits for that
    // transition's completion. The closure holds the screen strongly to keep it alive until then.
    // If the coordinator does not accept the closure, the push happens at once below.
    if (auto coordinator = navigation->transitionCoordinator()) {
        std::weak_ptr<VLMedicalIDViewController> weak = base::sharedFrom(this);
        const bool queued = coordinator->animateAlongsideTransition(nullptr, [weak, screen](auto&) {
            if (auto self = weak.lock())
                self->pushMedicalIDView(screen);
        });
        if (queued)
            return;
    }
    pushMedicalIDView(screen);
}

void VLMedicalIDViewController::pushMedicalIDView(
    std::shared_ptr<PVMedicalIDViewController> screen) {
    // A record that went away while waiting leaves the tab as it is.
    if (currentMedicalIDViewController() != screen)
        return;
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, false);
}

void VLMedicalIDViewController::assertViewStateWhenViewDidAppear() {
    // Catches an editor that went away without reporting cancel, save or delete. A draft goes with
    // it, so the next tap on the create button builds a fresh one from the contact card; a record
    // that is not new is kept.
    if (medicalIDEditor_ && presentedViewController() != medicalIDEditor_) {
        medicalIDEditor_.reset();
        if (medicalIDIsNew_) {
            medicalIDData_.reset();
            medicalIDIsNew_ = false;
        }
    }
}

// --- Editor outcomes ----------------------------------------------------------------------------

void VLMedicalIDViewController::medicalIDViewControllerDidCancel(PVMedicalIDViewController&) {
    // Without this the abandoned draft would pass for the record, and a later load could show it
    // as if it had been saved. Cancelling changes to an existing record needs no undoing, since
    // the editor was handed a copy.
    if (medicalIDIsNew_) {
        medicalIDData_.reset();
        medicalIDIsNew_ = false;
    }
    dismissMedicalIDEditor();
}

void VLMedicalIDViewController::medicalIDViewControllerDidSave(PVMedicalIDViewController& editor) {
    // The record the editor saved; the store's notification brings it again.
    medicalIDData_ = editor.medicalID();
    // Once saved it is no longer a draft; with the flag still set, the check in viewDidAppear or a
    // later cancel would discard it.
    medicalIDIsNew_ = false;
    dismissMedicalIDEditor();
}

void VLMedicalIDViewController::medicalIDViewControllerDidDelete(PVMedicalIDViewController&) {
    medicalIDData_.reset();
    medicalIDIsNew_ = false;
    // The kept record is cleared above and the store's copy here. A record screen still on the
    // stack is not touched at this point: it goes when a later fetch returns nothing and
    // handleFetchedMedicalIDData pops to the table.
    profile_->healthStore()->deleteMedicalIDData();
    dismissMedicalIDEditor();
}

void VLMedicalIDViewController::medicalIDViewControllerDidAppear(PVMedicalIDViewController&) {
    recordUserActivity();
}

// Called when this controller appears and when one of its record screens does, since either can be
// the visible one. In both cases the activity is registered for this controller, under its title.
void VLMedicalIDViewController::recordUserActivity() {
    profile_->userActivityManager()->changeActivityForResponder(
        base::sharedFrom<VLUserActivityResponder>(this), std::nullopt, title(), std::nullopt);
}

// --- Organ donation -----------------------------------------------------------------------------

void VLMedicalIDViewController::organDonationSignupButtonTapped() {
    auto form = base::make<healthui::PVOrganDonationRegisterViewController>();
    form->setMedicalIDData(medicalIDData_);
    form->setHealthStore(profile_->healthStore());
    // The form keeps the completion and this controller presents the form, so a strong reference
    // could tie the two into an ownership cycle.
    std::weak_ptr<VLMedicalIDViewController> weak = base::sharedFrom(this);
    form->setRegistrationCompletion([weak] {
        if (auto self = weak.lock()) {
            self->loadMedicalIDDataIfNecessary();
            self->dismissViewControllerAnimated(true);
        }
    });
    presentViewController(base::make<healthui::PVNavigationController>(form), true);
}

void VLMedicalIDViewController::updateNavigationBar() {
    // Checked again on each appearance, because a registration may have been made since the last
    // one. Without a registrant the button is removed, and the form is reached from the table's
    // organ donation row.
    if (PVOrganDonationConnectionManager::hasStoredRegistrant()) {
        std::weak_ptr<VLMedicalIDViewController> weak = base::sharedFrom(this);
        navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
            ui::BarButtonSystemItem::Edit, [weak](ui::BarButtonItem&) {
                if (auto self = weak.lock())
                    self->organDonationSignupButtonTapped();
            }));
    } else {
        navigationItem()->setRightBarButtonItem(nullptr);
    }
}

// --- View ---------------------------------------------------------------------------------------

void VLMedicalIDViewController::viewDidLoad() {
    healthui::PVTableViewController::viewDidLoad();
    view()->setTintColor(healthui::PVHealthKeyColor());
    // Rows are measured from their content; the estimate of 240 stands in for rows not measured
    // yet.
    tableView()->setEstimatedRowHeight(240);
    tableView()->setRowHeight(ui::TableViewAutomaticDimension);
    tableView()->setBackgroundColor(gfx::Color::systemBackground());
    tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // The four classes must be registered before the table asks for rows, as cellForRowAtIndexPath
    // dequeues by exactly these identifiers.
    tableView()->registerCellClass<healthui::PVMedicalIDCallToActionTableViewCell>(
        healthui::PVMedicalIDCallToActionTableViewCell::defaultReuseIdentifier());
    tableView()->registerCellClass<healthui::PVOrganDonationCallToActionTableViewCell>(
        healthui::PVOrganDonationCallToActionTableViewCell::defaultReuseIdentifier());
    tableView()->registerCellClass<healthui::PVIDRegisteredReviewCell>(
        healthui::PVIDRegisteredReviewCell::defaultReuseIdentifier());
    tableView()->registerCellClass<healthui::PVOrganDonationRegisteredTableViewCell>(
        healthui::PVOrganDonationRegisteredTableViewCell::defaultReuseIdentifier());
    loadMedicalIDDataIfNecessary();
    std::weak_ptr<VLMedicalIDViewController> weak = base::sharedFrom(this);
    medicalIDChangedToken_ = base::CrossProcessNotification::addObserver(
        health::kPVMedicalIDDidChangeNotification, base::DispatchQueue::main(),
        [weak](const std::string&) {
            if (auto self = weak.lock()) {
                // Makes the load fetch even though a record is held, since the change may come
                // from another process. If a fetch is already running this load is dropped, but
                // the flag stays up, so the next load fetches.
                self->shouldReloadMedicalIDData_ = true;
                self->loadMedicalIDDataIfNecessary();
            }
        });
}

void VLMedicalIDViewController::viewWillAppear(bool animated) {
    healthui::PVTableViewController::viewWillAppear(animated);
    updateNavigationBar();
    // With no record held this asks the store again; with one held whose screen is not up, it
    // shows that screen.
    loadMedicalIDDataIfNecessary();
}

void VLMedicalIDViewController::viewDidAppear(bool animated) {
    recordUserActivity();
    healthui::PVTableViewController::viewDidAppear(animated);
    assertViewStateWhenViewDidAppear();
}

void VLMedicalIDViewController::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    healthui::PVTableViewController::traitCollectionDidChange(previous);
    // The rows size themselves to their text, so a new text size means measuring them again. With
    // no previous traits to compare, the table is reloaded as well.
    if (isViewLoaded() && (!previous || previous->preferredContentSizeCategory() !=
                                            traitCollection().preferredContentSizeCategory()))
        tableView()->reloadData();
}

// --- Table --------------------------------------------------------------------------------------

int64_t VLMedicalIDViewController::numberOfSectionsInTableView(ui::TableView&) {
    // Empty during a fetch, so that the invitation to create a record does not flash up before it
    // is known whether one exists.
    if (loadingMedicalID_)
        return 0;
    // Section 0 invites the user to create a record; section 1, for organ donation, exists only
    // where registration is available.
    return PVOrganDonationConnectionManager::isOrganDonationRegistrationAvailable() ? 2 : 1;
}

int64_t VLMedicalIDViewController::numberOfRowsInSection(ui::TableView&, int64_t section) {
    if (section == 0)
        return 1;
    // Two rows for a registrant or the store demo, otherwise the single sign-up row. The condition
    // must stay equal to registered in cellForRowAtIndexPath: if this gave 2 while that was false,
    // rows 0 and 1 would both be sign-up cells.
    if (section == 1)
        return PVOrganDonationConnectionManager::hasStoredRegistrant() ||
                       PVOrganDonationConnectionManager::shouldShowStoreDemoOrganDonation()
                   ? 2
                   : 1;
    return 0;
}

std::shared_ptr<ui::TableViewCell> VLMedicalIDViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    std::weak_ptr<VLMedicalIDViewController> weak = base::sharedFrom(this);
    // Connects a cell's button to a method of this controller and hands the cell back. The cast is
    // unchecked, so it may be used only with cells derived from PVCallToActionTableViewCell.
    auto wire = [&](const std::shared_ptr<ui::TableViewCell>& cell,
                    void (VLMedicalIDViewController::*method)()) {
        auto button =
            std::static_pointer_cast<healthui::PVCallToActionTableViewCell>(cell)->actionButton();
        button->addTarget(
            weak,
            [weak, method](ui::Control&) {
                // A tap that arrives after the controller is gone does nothing.
                if (auto self = weak.lock())
                    ((*self).*method)();
            },
            ui::ControlEventTouchUpInside);
        return cell;
    };
    if (indexPath.section == 0)
        return wire(tableView.dequeueReusableCellWithIdentifier(
                        healthui::PVMedicalIDCallToActionTableViewCell::defaultReuseIdentifier(),
                        indexPath),
                    &VLMedicalIDViewController::createMedicalIDTapped);
    const bool registered = PVOrganDonationConnectionManager::shouldShowStoreDemoOrganDonation() ||
                            PVOrganDonationConnectionManager::hasStoredRegistrant();
    if (!registered)
        return wire(
            tableView.dequeueReusableCellWithIdentifier(
                healthui::PVOrganDonationCallToActionTableViewCell::defaultReuseIdentifier(),
                indexPath),
            &VLMedicalIDViewController::organDonationSignupButtonTapped);
    // For a registrant, row 0 opens the same form as the sign-up row does for everyone else.
    if (indexPath.row == 0)
        return wire(tableView.dequeueReusableCellWithIdentifier(
                        healthui::PVIDRegisteredReviewCell::defaultReuseIdentifier(), indexPath),
                    &VLMedicalIDViewController::organDonationSignupButtonTapped);
    // Row 1 for a registrant. Its button opens a web site and needs nothing from this controller,
    // so it is connected directly and its closure captures nothing.
    auto cell = tableView.dequeueReusableCellWithIdentifier(
        healthui::PVOrganDonationRegisteredTableViewCell::defaultReuseIdentifier(), indexPath);
    std::static_pointer_cast<healthui::PVCallToActionTableViewCell>(cell)
        ->actionButton()
        ->addTarget(
            [](ui::Control&) {
                PVOrganDonationConnectionManager::openDonateLifeMicroSiteInBrovik();
            },
            ui::ControlEventTouchUpInside);
    return cell;
}

void VLMedicalIDViewController::willDisplayCell(ui::TableView&,
                                                ui::TableViewCell& cell,
                                                const ui::IndexPath&) {
    // The review cell is found by its class, not its index path, so the styling follows it if the
    // rows move. It asks for its own separator because viewDidLoad turns separators off for the
    // whole table, and it is marked as the top of its section because the registered cell comes
    // below it.
    if (dynamic_cast<healthui::PVIDRegisteredReviewCell*>(&cell)) {
        cell.setSectionLocation(ui::TableViewCellSectionLocation::Top);
        cell.setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    }
}
