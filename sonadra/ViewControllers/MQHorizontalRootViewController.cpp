/*
 * Runs a split screen: a recordings list in the master side and, in the detail navigation
 * controller, a vertical root that shows the selected recording. A choice made in the list, by a
 * caller or after a deletion ends up in presentEditedRecording, which may ask the current vertical
 * root for permission to leave, builds a new one and then brings list and selection into line with
 * it. The flag masterVisible_ is shared by the layout, navigation bar and delegate code: it
 * decides whether the list panel or the vertical root offers the table, and who supplies the
 * detail bar's items. The vertical root exists only after the view has loaded, so entry points
 * either load the view first or test the pointer. Callbacks that may run later hold this
 * controller weakly.
 */
#include "MQHorizontalRootViewController.h"

#include "MQDetailNavigationController.h"
#include "MQMasterNavigationController.h"
#include "MQMasterPlaceholderViewController.h"
#include "MQRecordingsTableViewController.h"
#include "MQSplitViewController.h"
#include "MQVerticalRootViewController.h"
#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "recordings/MQFrameworkString.h"
#include "recordings/MQLayoutMetrics.h"
#include "recordings/MQLog.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQSavedRecordingCompositionController.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "recordings/MQShareMemoViewController.h"
#include "recordings/MQUIConfiguration.h"
#include "ui/controllers/AlertController.h"
#include "ui/controllers/TransitionCoordinator.h"
#include "ui/controls/AlertAction.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationBar.h"
#include "ui/controls/NavigationItem.h"
#include "ui/lists/TableView.h"
#include "ui/views/View.h"

namespace {

constexpr const char* kLogFile = "MQHorizontalRootViewController";

// Gives a value for comparing controllers by recording rather than by pointer. A null controller
// and one without a URI both yield nullopt, and two nullopts compare equal, so callers that need a
// real match must also test that a value is present.
std::optional<std::string> uriOf(
    const std::shared_ptr<MQSavedRecordingCompositionController>& controller) {
    if (!controller || !controller->savedRecordingURI())
        return std::nullopt;
    return controller->savedRecordingURI()->absoluteString();
}

// The model is the one bound to the main queue, the same queue on which didCreate asks for change
// notifications.
std::shared_ptr<MQSavedRecordingsModel> sharedModel() {
    return MQSavedRecordingsModel::sharedModelForQueue(base::DispatchQueue::main());
}

void styleBar(ui::NavigationController& navigation) {
    auto bar = navigation.navigationBar();
    // The literal 122.0 keeps the division in floating point and gives about 0.478; the integer
    // division 122 / 255 would give 0.
    bar->setTintColor(gfx::Color(0, 122.0 / 255, 1, 1));
    bar->setBarTintColor(gfx::Color::black());
    ui::BarTitleTextAttributes attributes;
    attributes.color = gfx::Color::white();
    bar->setTitleTextAttributes(attributes);
    bar->setTranslucent(false);
}

}  // namespace

MQHorizontalRootViewController::MQHorizontalRootViewController() = default;

// The observer is added here and not in the constructor because self() needs a shared owner, which
// does not exist while the object is still being constructed.
void MQHorizontalRootViewController::didCreate() {
    MQRootViewController::didCreate();
    std::weak_ptr<MQHorizontalRootViewController> weak = self();
    // The block holds the controller weakly, so the registration does not keep it alive.
    modelObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        MQSavedRecordingsModel::DidChangeNotification, nullptr, base::DispatchQueue::main(),
        base::weakBlock(weak, [](const auto& root, const base::Notification& notification) {
            root->modelDidChange(notification);
        }));
}

std::shared_ptr<MQHorizontalRootViewController> MQHorizontalRootViewController::self() {
    return base::sharedFrom(this);
}

// Looks the recording up in the model on each call instead of caching it. The result is null when
// the controller is null or has no URI.
std::shared_ptr<MQSavedRecording> MQHorizontalRootViewController::recordingFor(
    const std::shared_ptr<MQSavedRecordingCompositionController>& controller) const {
    auto uri = uriOf(controller);
    return uri ? sharedModel()->recordingWithURIRepresentation(*uri) : nullptr;
}

// --- Loading and layout -------------------------------------------------------------------

void MQHorizontalRootViewController::viewDidLoad() {
    // Only screens that support regular width get a list. On others list_ stays null for the
    // controller's whole life and a placeholder fills the master side, which is why the other
    // methods test list_ before using it.
    if (MQMainScreenSupportsRegularWidth()) {
        list_ = base::make<MQRecordingsTableViewController>(ui::TableViewStyle::Plain);
        list_->setShowsSelection(true);
        list_->setShowsExpandedContentWhenSelected(false);
        list_->setEditingEnabled(true);
        list_->setDelegate(self());
        master_ = base::make<MQMasterNavigationController>(list_);
    } else {
        master_ = base::make<MQMasterNavigationController>(
            base::make<MQMasterPlaceholderViewController>());
    }
    // This has to come before detail_ is made, since vertical_ is passed to it as its content.
    // With detail_ still null, createNewVerticalRoot skips its own step of placing the root there.
    createNewVerticalRoot(false, nullptr, nullptr);
    detail_ = base::make<MQDetailNavigationController>(vertical_);
    styleBar(*detail_);
    styleBar(*master_);
    detail_->setUIConfiguration(MQUIConfiguration::defaultConfiguration());
    detail_->setLayoutMetrics(MQLayoutMetrics::defaultMetrics());
    split_ = base::make<MQSplitViewController>(master_, detail_);
    split_->setDelegate(self());
    updateNavigationBars(false);
    // Assigned directly, because setMasterTableViewControllerVisible would also resynchronise the
    // selection and could build another vertical root. The root made above was set up with the
    // earlier value, so applyVerticalRootSettings is run again at the end.
    masterVisible_ = mq_isPrimaryLayoutAxis(*this, MQLayoutAxis::Horizontal);
    mq_addChildViewWithViewController(*this, split_);
    view()->setBackgroundColor(MQUIConfiguration::defaultConfiguration()->backgroundColor);
    applyVerticalRootSettings(*vertical_);
}

void MQHorizontalRootViewController::viewWillAppear(bool animated) {
    MQRootViewController::viewWillAppear(animated);
    // Done on the first appearance only. The axis may differ from the one read in viewDidLoad; if
    // it is the same, the setter returns without doing anything.
    if (needsInitialSetup_) {
        needsInitialSetup_ = false;
        setMasterTableViewControllerVisible(
            mq_isPrimaryLayoutAxis(*this, MQLayoutAxis::Horizontal));
    }
}

void MQHorizontalRootViewController::setMasterTableViewControllerVisible(bool visible) {
    if (visible == masterVisible_)
        return;
    // Stored before the calls below because they read it: a vertical root built during the
    // selection update takes its table visibility and metrics from this flag, and
    // updateNavigationBars uses it to pick the detail item.
    masterVisible_ = visible;
    updateSelectionToMatchVerticalViewController(nullptr);
    updateNavigationBars(true);
    // Needed even after the selection update, which can leave the existing vertical root in place
    // with settings for the old layout.
    if (vertical_)
        applyVerticalRootSettings(*vertical_);
}

void MQHorizontalRootViewController::viewWillTransitionToSize(
    gfx::Size size,
    const std::shared_ptr<ui::TransitionCoordinator>& coordinator) {
    MQRootViewController::viewWillTransitionToSize(size, coordinator);
    // Refreshes whether the list accepts selection before the size change starts, using the memo
    // screen presented at this moment, if there is one.
    presentedEditMemoViewControllerDidChangeDismissOptions(presentedEditMemoViewController());
    std::weak_ptr<MQHorizontalRootViewController> weak = self();
    auto alongside = base::weakBlock(weak, [size](const auto& root, ui::TransitionCoordinator&) {
        // The list panel needs both landscape proportions and regular width. At regular width,
        // 1024 x 768 gives true and 768 x 1024 gives false; a square size also gives false because
        // the comparison is strict.
        bool wide = size.width > size.height && root->traitCollection().horizontalSizeClass() ==
                                                    ui::UserInterfaceSizeClass::Regular;
        auto selection =
            root->vertical_ ? root->vertical_->selectedRecordingCompositionController() : nullptr;
        // A vertical root made here is new: its views take their places without animating.
        ui::View::performWithoutAnimation([&] {
            root->selectRecordingWithCompositionController(selection, true, nullptr);
            root->setMasterTableViewControllerVisible(wide);
        });
    });
    // The bars are set once more, without animation, after the transition has ended, so they match
    // the final layout.
    auto completion = base::weakBlock(weak, [](const auto& root, ui::TransitionCoordinator&) {
        root->updateNavigationBars(false);
    });
    // Both blocks depend on the coordinator; without one, neither the selection nor the panel's
    // visibility is changed here.
    if (coordinator)
        coordinator->animateAlongsideTransition(alongside, completion);
}

void MQHorizontalRootViewController::applyVerticalRootSettings(
    MQVerticalRootViewController& vertical) {
    // The table appears in one place at a time: inside the vertical root exactly when the list
    // panel is not showing.
    vertical.setTableViewControllerVisible(!masterVisible_);
    auto frame = isViewLoaded() ? view()->frame() : gfx::Rect();
    double w = frame.width(), h = frame.height();
    auto metrics = MQLayoutMetrics::defaultMetrics();
    // Narrower size classes skip this block and keep the default metrics.
    if (mq_isHorizontalSizeClassRegularOrGreater(*this)) {
        double bar = 0;
        if (auto navigation = navigationController())
            bar = navigation->navigationBar()->frame().height();
        if (masterVisible_) {
            // A negative height is a request to compute it: the shorter side less the navigation
            // bar. For a 1024 x 768 frame and a bar of 44, that is 768 - 44 = 724. Zero or a
            // positive height is kept as it is.
            metrics = MQLayoutMetrics::largeHorizontalMetrics();
            if (metrics->hPresentedRecordMemoHeight < 0)
                metrics->hPresentedRecordMemoHeight = std::min(w, h) - bar;
        } else {
            metrics = MQLayoutMetrics::largeVerticalMetrics();
            // Caps the height at 60 percent of the longer side less the bar. For a 768 x 1024
            // frame and a bar of 44, available is 980 and the cap is 588, so 700 becomes 588 while
            // 500 stays.
            double available = std::max(w, h) - bar;
            if (metrics->hPresentedRecordMemoHeight >= 0.6 * available)
                metrics->hPresentedRecordMemoHeight = 0.6 * available;
        }
    }
    // The navigation controller and the root inside it get the same metrics object. During the
    // first createNewVerticalRoot call detail_ is still null and receives its metrics later.
    if (detail_)
        detail_->setLayoutMetrics(metrics);
    vertical.setLayoutMetrics(metrics);
}

// --- Vertical roots -----------------------------------------------------------------------

void MQHorizontalRootViewController::createNewVerticalRoot(
    bool animated,
    std::shared_ptr<MQSavedRecordingCompositionController> controller,
    std::function<void()> finishedPreparing) {
    // Builds a root and makes it current at once, but places it on screen only in finish. With a
    // composition controller that happens after the new root has completed its selection; without
    // one it happens before this method returns.
    auto vertical = base::make<MQVerticalRootViewController>();
    // Delegate and table visibility are set before mq_loadViewIfNecessary, so they are already in
    // place while the new root's view loads.
    vertical->setDelegate(self());
    vertical->setTableViewControllerVisible(!masterVisible_);
    mq_loadViewIfNecessary(*vertical);
    applyVerticalRootSettings(*vertical);
    vertical_ = vertical;
    std::weak_ptr<MQHorizontalRootViewController> weak = self();
    // Capturing the new root strongly keeps it alive until its selection completes, even if
    // vertical_ has moved on to another one.
    auto finish = [weak, vertical, animated, finishedPreparing] {
        auto root = weak.lock();
        // A later call may have replaced vertical_ while this root was still selecting. Comparing
        // the two keeps the outdated root from pushing the newer one off the detail side.
        if (root && root->detail_ && root->vertical_ == vertical) {
            root->detail_->setViewControllers({vertical}, animated);
            root->updateNavigationBars(animated);
        }
        // Runs even when the root was outdated or this controller is gone, so a caller waiting for
        // the result is not left hanging.
        if (finishedPreparing)
            finishedPreparing();
    };
    if (controller)
        vertical->selectRecordingWithCompositionController(controller, false,
                                                           [finish](bool) { finish(); });
    else
        finish();
}

// The common path for changing what the detail side shows. A null controller means no recording,
// shown as a fresh vertical root. Without force, a request for what is already shown ends early
// with true; with force, the root is rebuilt. The completion receives false when the current root
// refuses to be dismissed or this controller is destroyed in the meantime.
void MQHorizontalRootViewController::presentEditedRecording(
    std::shared_ptr<MQSavedRecordingCompositionController> controller,
    bool force,
    bool animated,
    BoolCompletion completion) {
    (void)animated;
    auto complete = [completion](bool result) {
        if (completion)
            completion(result);
    };
    // Loading the view runs viewDidLoad, which creates vertical_; the code below dereferences it
    // and relies on this.
    if (!vertical_)
        loadViewIfNeeded();
    // The quick exit applies only while the vertical root's own table is hidden; if that table is
    // visible, the request goes on to the checks below.
    if (!force && controller && controller == selectedRecordingCompositionController() &&
        !vertical_->isTableViewControllerVisible())
        return complete(true);
    // Clears the row highlight when the new state has no recording. The isViewLoaded test avoids
    // touching a table whose view has not been loaded.
    if (!controller && list_ && list_->isViewLoaded()) {
        if (auto selected = list_->tableView()->indexPathForSelectedRow())
            list_->tableView()->deselectRowAtIndexPath(*selected, true);
    }
    auto shown = vertical_->selectedRecordingCompositionController();
    // Two controllers can stand for the same recording, so URIs are compared, not pointers. The
    // first test demands a real URI: otherwise two controllers without one would count as equal,
    // nullopt matching nullopt. The second half covers asking for nothing while nothing with a URI
    // is shown.
    bool alreadyShown = (uriOf(controller) && uriOf(controller) == uriOf(shown)) ||
                        (!controller && vertical_ && !uriOf(shown));
    if (alreadyShown) {
        // The list is brought into line even when the detail side already matches, since its own
        // selection may differ.
        if (list_)
            list_->setSelectedRecording(controller ? recordingFor(controller) : nullptr,
                                        controller);
        if (!force)
            return complete(true);
    }
    if (controller) {
        std::weak_ptr<MQHorizontalRootViewController> weak = self();
        // The root on screen is asked before it is replaced, and it may answer later, hence the
        // weak reference and the second lock. A new root is built only after a yes.
        vertical_->prepareToDismissWithDismissHandler([weak, controller,
                                                       complete](bool canDismiss) {
            auto root = weak.lock();
            if (!root)
                return complete(false);
            if (!canDismiss) {
                // The list may already highlight the recording that was refused, so it is set back
                // to the one still shown before false is reported.
                root->updateSelectionToMatchVerticalViewController([complete] { complete(false); });
                return;
            }
            // List and selection follow only once the new root has finished preparing, and success
            // is reported last, so the caller finds all three in agreement.
            root->createNewVerticalRoot(false, controller, [weak, controller, complete] {
                auto root = weak.lock();
                if (!root)
                    return complete(false);
                if (root->list_)
                    root->list_->setSelectedRecording(root->recordingFor(controller), controller);
                root->setSelection(controller);
                complete(true);
            });
        });
        return;
    }
    // This branch does not ask the current root for permission. It completes before returning,
    // which the deletion paths and dismissPresentedAnimated use to clear the detail side directly.
    createNewVerticalRoot(false, nullptr, nullptr);
    if (list_)
        list_->setSelectedRecording(nullptr, nullptr);
    setSelection(nullptr);
    complete(true);
}

// Treats the vertical root as the reference and adjusts the list to it, then rebuilds the detail
// side through a forced presentEditedRecording. Without a list there is nothing to align and the
// completion runs directly.
void MQHorizontalRootViewController::updateSelectionToMatchVerticalViewController(
    std::function<void()> completion) {
    auto vs = vertical_ ? vertical_->selectedRecordingCompositionController() : nullptr;
    auto ls = list_ ? list_->selectedRecordingCompositionController() : nullptr;
    // Different pointers with the same URI do not count as a difference. No list selection against
    // a shown recording with a URI does, since nullopt is unequal to any string.
    bool differ = ls != vs && uriOf(ls) != uriOf(vs);
    // If a memo screen is up and both sides agree, nothing is touched, so the open screen is not
    // rebuilt for no gain.
    if (list_ && (differ || !presentedEditMemoViewController())) {
        list_->setSelectedRecording(recordingFor(vs), vs);
        presentEditedRecording(vs, true, false, [completion](bool) {
            if (completion)
                completion();
        });
        return;
    }
    if (completion)
        completion();
}

// --- The root contract --------------------------------------------------------------------

void MQHorizontalRootViewController::selectRecordingWithCompositionController(
    std::shared_ptr<MQSavedRecordingCompositionController> controller,
    bool animated,
    BoolCompletion completion) {
    // Passes false for force, so choosing the recording already on screen does not rebuild the
    // vertical root.
    presentEditedRecording(std::move(controller), false, animated, std::move(completion));
}

void MQHorizontalRootViewController::presentEditMemoControllerWithCompositionController(
    std::shared_ptr<MQSavedRecordingCompositionController> controller,
    bool animated,
    BoolCompletion completion) {
    // Guarantees that vertical_ exists before it is copied below.
    loadViewIfNeeded();
    // Animation is used only when the view is in a window.
    bool effective = animated && view()->window();
    // The local copy ties all the steps to one root: asking, dismissing the old memo screen and
    // presenting the new one. Each step starts in the callback of the one before, and vertical_
    // could change in between.
    auto vertical = vertical_;
    vertical->prepareToDismissWithDismissHandler(
        [vertical, controller, effective, completion](bool canDismiss) {
            if (!canDismiss) {
                if (completion)
                    completion(true);
                return;
            }
            vertical->dismissPresentedEditMemoViewControllerAnimated(
                effective, [vertical, controller, effective, completion] {
                    vertical->presentEditMemoControllerWithCompositionController(
                        controller, effective, [completion](bool) {
                            if (completion)
                                completion(true);
                        });
                });
        });
}

void MQHorizontalRootViewController::dismissPresentedAnimated(bool animated,
                                                              std::function<void()> completion) {
    // A null controller with force discards the present root and puts a fresh one in its place,
    // even if no recording was selected.
    presentEditedRecording(nullptr, true, animated, [completion](bool) {
        if (completion)
            completion();
    });
}

void MQHorizontalRootViewController::playSelectedRecording() {
    // Playing needs a vertical root, so the view is loaded if necessary. Pausing does not load it:
    // without a root there is nothing to pause.
    loadViewIfNeeded();
    vertical_->playSelectedRecording();
}

void MQHorizontalRootViewController::pauseSelectedRecording() {
    if (vertical_)
        vertical_->pauseSelectedRecording();
}

bool MQHorizontalRootViewController::canDismissForIdleEvent() const {
    // With no vertical root yet, nothing can object to an idle dismissal.
    return !vertical_ || vertical_->canDismissForIdleEvent();
}

std::shared_ptr<MQWaveformDataSource> MQHorizontalRootViewController::presentedWaveformDataSource()
    const {
    return vertical_ ? vertical_->presentedWaveformDataSource() : nullptr;
}

std::shared_ptr<MQEditMemoViewController>
MQHorizontalRootViewController::presentedEditMemoViewController() const {
    return vertical_ ? vertical_->presentedEditMemoViewController() : nullptr;
}

void MQHorizontalRootViewController::setEditing(bool editing, bool animated) {
    MQRootViewController::setEditing(editing, animated);
    if (list_)
        list_->setEditing(editing, animated);
}

ui::InterfaceOrientationMask MQHorizontalRootViewController::supportedInterfaceOrientations()
    const {
    return MQMainScreenSupportsRegularWidth()
               ? ui::InterfaceOrientationMaskAll
               : MQRootViewController::supportedInterfaceOrientations();
}

// --- Share and delete ---------------------------------------------------------------------

void MQHorizontalRootViewController::shareSelectedRecordingAction() {
    auto selection = selectedRecordingCompositionController();
    if (!selection)
        return;
    MQShareMemoViewController::presentInViewController(self(), selection->composition(), true,
                                                       nullptr, nullptr);
}

std::shared_ptr<ui::AlertController>
MQHorizontalRootViewController::deleteSelectedRecordingAction() {
    // Returns the alert after presenting it, or null when the selection has no URI or the model
    // finds no recording for it. The deletion itself waits for the Delete button.
    auto uri = uriOf(selectedRecordingCompositionController());
    if (!uri)
        return nullptr;
    // The recording is taken now: a URL or quick action arriving while the
    // alert is up may change the selection, and Delete must still mean this one.
    auto recording = sharedModel()->recordingWithURIRepresentation(*uri);
    if (!recording)
        return nullptr;
    // An untitled recording gets a question without a name in it, so the alert never shows a blank
    // title.
    std::string message =
        recording->title().empty()
            ? MQFrameworkString("DELETE_MEMO_CONFIRMATION_ALERT_QUESTION_NO_LABEL")
            : base::format(MQFrameworkString("DELETE_MEMO_CONFIRMATION_ALERT_QUESTION_FORMAT"),
                           recording->titleDisallowingEmptyString());
    auto alert = ui::AlertController::alertControllerWithTitle(
        MQFrameworkString("DELETE_MEMO_CONFIRMATION_ALERT_TITLE"), message,
        ui::AlertControllerStyle::Alert);
    // The alert holds the recording weakly. If it has ceased to exist by the time Delete is
    // pressed, the block does nothing.
    std::weak_ptr<MQSavedRecording> target = recording;
    alert->addAction(ui::AlertAction::actionWithTitle(
        MQFrameworkString("DELETE"), ui::AlertActionStyle::Default,
        base::weakBlock(
            target, [](const auto& r, ui::AlertAction&) { sharedModel()->deleteRecording(r); })));
    alert->addAction(ui::AlertAction::actionWithTitle(MQFrameworkString("CANCEL"),
                                                      ui::AlertActionStyle::Cancel, nullptr));
    presentViewController(alert, true);
    return alert;
}

void MQHorizontalRootViewController::modelDidChange(const base::Notification& notification) {
    // The list reloads for every kind of change; the rest of the method deals only with deletions.
    if (list_)
        list_->reloadModelData();
    auto type = notification.userInfoValue<uint64_t>(MQSavedRecordingsModel::ChangeTypeUserInfoKey);
    auto recording = notification.userInfoValue<std::shared_ptr<MQSavedRecording>>(
        MQSavedRecordingsModel::ChangedRecordingUserInfoKey);
    if (!type || *type != static_cast<uint64_t>(MQSavedRecordingsModelChangeType::Deleted) ||
        !recording || !*recording)
        return;
    // Deleting some other recording must leave the current selection and screen alone.
    if (uriOf(selectedRecordingCompositionController()) != (*recording)->uri())
        return;
    setSelection(nullptr);
    // With the list panel showing, the detail side gets a fresh root in place of the deleted
    // recording. Otherwise the existing vertical root stays.
    if (masterVisible_)
        presentEditedRecording(nullptr, true, false, nullptr);
}

// --- Navigation items ---------------------------------------------------------------------

std::shared_ptr<ui::NavigationItem> MQHorizontalRootViewController::masterNavItem() {
    if (!masterItem_) {
        masterItem_ = std::make_shared<ui::NavigationItem>(
            base::localizedString("DEFAULT_NAVIGATION_TITLE", "Localizable", std::string()));
        masterItem_->setLeftBarButtonItem(editButtonItem());
    }
    return masterItem_;
}

// The item and its buttons are created once, but title and enabled state are refreshed on each
// call. Code that needs current values must therefore call this method and not read detailItem_
// directly.
std::shared_ptr<ui::NavigationItem> MQHorizontalRootViewController::detailNavItem() {
    auto screen = presentedEditMemoViewController();
    std::optional<std::string> title;
    if (screen)
        title = screen->title();
    else if (detail_ && detail_->topViewController())
        title = detail_->topViewController()->navigationItem()->title();
    if (!detailItem_) {
        detailItem_ = std::make_shared<ui::NavigationItem>(title);
        // The item belongs to this controller, so button blocks holding it strongly would form a
        // cycle and keep both alive.
        std::weak_ptr<MQHorizontalRootViewController> weak = self();
        detailItem_->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
            ui::BarButtonSystemItem::Action,
            base::weakBlock(weak, [](const auto& root, ui::BarButtonItem&) {
                root->shareSelectedRecordingAction();
            })));
        detailItem_->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
            ui::BarButtonSystemItem::Trash,
            base::weakBlock(weak, [](const auto& root, ui::BarButtonItem&) {
                root->deleteSelectedRecordingAction();
            })));
    }
    bool selected = selectedRecordingCompositionController() != nullptr;
    // Without a selection the default title replaces whatever was found above, and both share and
    // delete are disabled because they act on the selection.
    detailItem_->setTitle(
        selected ? title
                 : std::optional<std::string>(base::localizedString(
                       "EDIT_MEMO_SCREEN_DEFAULT_NAVIGATION_TITLE", "Localizable", std::string())));
    detailItem_->leftBarButtonItem()->setEnabled(selected);
    detailItem_->rightBarButtonItem()->setEnabled(selected);
    return detailItem_;
}

void MQHorizontalRootViewController::updateNavigationBars(bool animated) {
    if (master_)
        mq_changeTopNavigationItemPropertiesToPropertiesInNavigationItem(*master_, masterNavItem(),
                                                                         animated);
    if (detail_) {
        // While the list panel shows, the detail bar carries this controller's share and delete
        // buttons; otherwise it takes the vertical root's own item. If that is null, the bar is
        // left as it was.
        auto item = masterVisible_ ? detailNavItem()
                                   : (vertical_ ? vertical_->presentingNavigationItem() : nullptr);
        if (item)
            mq_changeTopNavigationItemPropertiesToPropertiesInNavigationItem(*detail_, item,
                                                                             animated);
    }
}

std::shared_ptr<ui::NavigationItem>
MQHorizontalRootViewController::mq_navigationItemForPresentingNavigationItem(
    const std::shared_ptr<ui::NavigationItem>& item,
    const std::shared_ptr<ui::ViewController>& viewController) {
    // Changes the item only for controllers inside detail_ while the list panel shows. The buttons
    // are replaced in place, but the title is overwritten only when nothing is selected, so a
    // shown recording keeps its own. The same item is returned in all cases.
    if (masterVisible_ && item && detail_ &&
        mq_isDescendantOfViewController(viewController, detail_)) {
        auto detail = detailNavItem();
        item->setLeftBarButtonItems(detail->leftBarButtonItems());
        item->setRightBarButtonItems(detail->rightBarButtonItems());
        if (!selectedRecordingCompositionController())
            item->setTitle(detail->title());
    }
    return item;
}

void MQHorizontalRootViewController::presentedEditMemoViewControllerDidChangeDismissOptions(
    const std::shared_ptr<MQEditMemoViewController>& editMemoViewController) {
    // The list stays selectable when no memo screen is up. With one up, its options must contain
    // the list selection flag, which keeps the user from leaving a screen that does not permit it.
    if (list_)
        list_->setSelectionEnabled(!editMemoViewController ||
                                   (editMemoViewController->dismissOptions() &
                                    MQEditMemoDismissOptionAllowsListSelection) != 0);
    MQAnnounceDismissOptionsChange(shared_from_this(), editMemoViewController);
}

// --- Delegates ----------------------------------------------------------------------------

bool MQHorizontalRootViewController::rootViewControllerCanShowRecordingsTable(
    MQRootViewController&) {
    // With the panel hidden the vertical root may show its own table. With it showing, the request
    // is refused and a fresh root is scheduled instead. Scheduling lets the asking root return
    // from its call before presentEditedRecording replaces it.
    if (!masterVisible_)
        return true;
    // A fresh new-recording screen, rather than the hidden list of the panel.
    base::DispatchQueue::main()->async(
        [weak = std::weak_ptr<MQHorizontalRootViewController>(self())] {
            if (auto root = weak.lock())
                root->presentEditedRecording(nullptr, true, true, nullptr);
        });
    return false;
}

void MQHorizontalRootViewController::recordingsTableViewControllerDidSelectRecording(
    MQRecordingsTableViewController& list,
    const std::shared_ptr<MQSavedRecording>&,
    const std::shared_ptr<MQSavedRecordingCompositionController>&) {
    // The composition controller is read from the list, not from the callback's arguments, so the
    // detail side follows what the list currently holds as its selection.
    selectRecordingWithCompositionController(list.selectedRecordingCompositionController(), false,
                                             nullptr);
}

void MQHorizontalRootViewController::recordingsTableViewControllerWantsToEditRecording(
    MQRecordingsTableViewController& list,
    const std::shared_ptr<MQSavedRecording>&,
    const std::shared_ptr<MQSavedRecordingCompositionController>&) {
    selectRecordingWithCompositionController(list.selectedRecordingCompositionController(), true,
                                             nullptr);
}

void MQHorizontalRootViewController::recordingsTableViewControllerWillDeleteRecording(
    MQRecordingsTableViewController&,
    const std::shared_ptr<MQSavedRecording>& recording,
    const std::shared_ptr<MQSavedRecordingCompositionController>&) {
    // Runs ahead of the deletion, so the recording's screen is replaced and the selection cleared
    // while the recording still exists. Deleting a recording that is not selected changes nothing
    // here.
    if (recording && uriOf(selectedRecordingCompositionController()) == recording->uri())
        presentEditedRecording(nullptr, true, false, nullptr);
}

void MQHorizontalRootViewController::willChangeToDisplayMode(
    ui::SplitViewController& splitViewController,
    ui::SplitViewControllerDisplayMode) {
    MQLog(MQLogCategory::Default, MQLogLevelInfo, kLogFile,
          base::format("%@ changed display mode", splitViewController.className()));
}

std::shared_ptr<ui::ViewController>
MQHorizontalRootViewController::primaryViewControllerForCollapsingSplitViewController(
    ui::SplitViewController&) {
    // Collapsed, the split view has one column, so it takes the controller that offers both
    // recording and list. When it expands, the primary side goes back to the list alone and the
    // combined controller becomes the secondary side.
    return split_ ? split_->recordAndListViewController() : nullptr;
}

std::shared_ptr<ui::ViewController>
MQHorizontalRootViewController::primaryViewControllerForExpandingSplitViewController(
    ui::SplitViewController&) {
    return split_ ? split_->listOnlyViewController() : nullptr;
}

bool MQHorizontalRootViewController::collapseSecondaryViewController(
    ui::SplitViewController&,
    const std::shared_ptr<ui::ViewController>&,
    const std::shared_ptr<ui::ViewController>&) {
    // Reports the collapse as handled, since primaryViewControllerForCollapsingSplitViewController
    // already supplies the controller for the single column.
    return true;
}

std::shared_ptr<ui::ViewController>
MQHorizontalRootViewController::separateSecondaryViewControllerFromPrimaryViewController(
    ui::SplitViewController&,
    const std::shared_ptr<ui::ViewController>&) {
    return split_ ? split_->recordAndListViewController() : nullptr;
}

std::optional<ui::InterfaceOrientationMask>
MQHorizontalRootViewController::splitViewControllerSupportedInterfaceOrientations(
    ui::SplitViewController&) {
    return supportedInterfaceOrientations();
}
