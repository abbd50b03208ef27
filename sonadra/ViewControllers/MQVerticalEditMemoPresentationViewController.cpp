/*
 * Stacks an edit screen above a container that holds the main controls and the recordings list,
 * and slides both as the screen opens, closes or is pushed away by a pan on the list. Requests to
 * open pass through openEditScreen or go straight to showEditScreen, which prepares the memo and
 * ends in setVisibleEditScreen; hideEditScreen reverses that and must run before another screen is
 * shown. editScreen_, transitioning_, pushOffset_ and pushAnchor_ are shared by layout, animation
 * and gesture code. Capture and preview state goes through setAVState, which updates the controls
 * and, on request, drives the shared preview controller.
 */
#include "MQVerticalEditMemoPresentationViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "MQRecordingsTableViewController.h"
#include "base/Assert.h"
#include "base/DispatchQueue.h"
#include "base/FileSystem.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/ObserverToken.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "recordings/MQActionSheetController.h"
#include "recordings/MQApplicationAdditions.h"
#include "recordings/MQAudioFile.h"
#include "recordings/MQAudioRouteBarButtonItem.h"
#include "recordings/MQAudioTrimmingModalItem.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQComposition.h"
#include "recordings/MQCompositionController.h"
#include "recordings/MQFrameworkString.h"
#include "recordings/MQLayoutMetrics.h"
#include "recordings/MQLog.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQSavedRecordingCompositionController.h"
#include "recordings/MQSavedRecordingPreviewController.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "recordings/MQShareMemoViewController.h"
#include "recordings/MQTestSettings.h"
#include "recordings/MQUIConfiguration.h"
#include "recordings/MQViewControllerAdditions.h"
#include "recordings/MQWaveformSnapshotGenerator.h"
#include "ui/app/Application.h"
#include "ui/controllers/AlertController.h"
#include "ui/controls/AlertAction.h"
#include "ui/controls/NavigationItem.h"
#include "ui/gestures/PanGestureRecognizer.h"
#include "ui/lists/TableView.h"
#include "ui/views/View.h"

namespace {

constexpr const char* kLogFile = "MQVerticalEditMemoPresentationViewController";

// Asks for the model that belongs to the main queue, the queue on which this controller does its
// interface work.
std::shared_ptr<MQSavedRecordingsModel> sharedModel() {
    return MQSavedRecordingsModel::sharedModelForQueue(base::DispatchQueue::main());
}

// Finds the saved recording behind a composition controller by its URI. The result is null for a
// null controller or one without a URI, and callers also treat a failed lookup as null.
std::shared_ptr<MQSavedRecording> recordingFor(
    const std::shared_ptr<MQSavedRecordingCompositionController>& controller) {
    if (!controller || !controller->savedRecordingURI())
        return nullptr;
    return sharedModel()->recordingWithURIRepresentation(*controller->savedRecordingURI());
}

// Gives a comparable identity for a controller. Two controllers without a URI both give an empty
// optional and would compare equal, so a caller must make sure that at least one side has a value.
std::optional<std::string> uriOf(
    const std::shared_ptr<MQSavedRecordingCompositionController>& controller) {
    if (!controller || !controller->savedRecordingURI())
        return std::nullopt;
    return controller->savedRecordingURI()->absoluteString();
}

// Passes layout passes on to the controller through a callback, since the frames depend on state
// that the view does not hold.
class PanelView final : public ui::View {
  public:
    std::string className() const override { return "MQVerticalEditMemoPresentationView"; }
    std::function<void()> onLayout;
    void layoutSubviews() override {
        if (onLayout)
            onLayout();
    }
    // The screen and the container are both placed from the top inset, so a changed inset needs a
    // new layout pass.
    void safeAreaInsetsDidChange() override { setNeedsLayout(); }
};

}  // namespace

MQVerticalEditMemoPresentationViewController::MQVerticalEditMemoPresentationViewController()
    : metrics_(MQLayoutMetrics::defaultMetrics()),
      audioRouteItem_(MQAudioRouteBarButtonItem::newAudioRouteItem()) {}

// The recognizer is shared with the table it was attached to and may outlive this object, so its
// targets are removed and it is switched off here.
MQVerticalEditMemoPresentationViewController::~MQVerticalEditMemoPresentationViewController() {
    if (push_) {
        push_->removeAllTargets();
        push_->setEnabled(false);
    }
}

void MQVerticalEditMemoPresentationViewController::didCreate() {
    ui::ViewController::didCreate();
    // A shared reference to this object is needed for the weak one, and none exists during
    // construction; that is why this setup is done in didCreate. The list, the recognizer and the
    // observer are owned by this object, so strong captures in their callbacks would form cycles.
    std::weak_ptr<MQVerticalEditMemoPresentationViewController> weak = base::sharedFrom(this);
    list_ = base::make<MQRecordingsTableViewController>(ui::TableViewStyle::Plain);
    list_->setShowsExpandedContentWhenSelected(true);
    list_->setShowsSelection(false);
    list_->setDelegate(weak);
    push_ = base::make<ui::PanGestureRecognizer>();
    push_->addTarget(base::weakBlock(weak, [](const auto& self, ui::GestureRecognizer& r) {
        auto& pan = static_cast<ui::PanGestureRecognizer&>(r);
        // Asking for view() would load it, so a pan that arrives before the view exists is
        // dropped.
        if (!self->isViewLoaded())
            return;
        // Both values are taken in the coordinates of the panel's own view, which does not move
        // during a push. The table that carries the gesture does move, so its coordinates would
        // shift under the finger.
        double y = pan.locationInView(self->view().get()).y;
        double vy = pan.velocityInView(self->view().get()).y;
        self->handlePush(y, vy, pan.state() == ui::GestureRecognizer::State::Ended);
    }));
    push_->setDelegate(weak);
    ui::ViewController::setTitle(
        base::localizedString("DEFAULT_NAVIGATION_TITLE", "Localizable", std::string()));
    // Only the preview part of the state is replaced, which keeps a running capture in it. Passing
    // false stops setAVState from commanding the preview controller in answer to the preview
    // controller's own change.
    previewObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        MQSavedRecordingPreviewController::DidChangeNotification, nullptr,
        base::DispatchQueue::main(),
        base::weakBlock(weak, [](const auto& self, const base::Notification&) {
            auto preview = MQSavedRecordingPreviewController::sharedRecordingPreviewController();
            MQAVState state = self->state_;
            state.previewState = preview->AVState().previewState;
            self->setAVState(state, false);
        }));
}

// --- View -------------------------------------------------------------------------------

void MQVerticalEditMemoPresentationViewController::loadView() {
    auto view = base::make<PanelView>();
    view->setBackgroundColor(MQUIConfiguration::defaultConfiguration()->backgroundColor);
    std::weak_ptr<MQVerticalEditMemoPresentationViewController> weak = base::sharedFrom(this);
    // The view keeps this callback and the controller keeps the view, so the reference back has to
    // be weak.
    view->onLayout = base::weakBlock(weak, [](const auto& self) { self->layoutPanel(); });
    setView(view);
    ui::View::performWithoutAnimation([&] {
        // The list and the controls share one container, so moving that single view carries both
        // during a transition or a push.
        container_ = base::make<ui::View>();
        container_->setBackgroundColor(gfx::Color::black());
        controls_ = base::make<MQControlsView>();
        controls_->setControlsConfiguration(1);
        controls_->setCanEnablePreviewButton(false);
        controls_->setDelegate(weak);
        addChildViewController(list_);
        container_->addSubview(list_->view());
        container_->addSubview(controls_);
        list_->didMoveToParentViewController(shared_from_this());
        // setTableViewControllerVisible may have run before the view was loaded; the stored value
        // is applied here.
        list_->view()->setAlpha(tableVisible_ ? 1 : 0);
        view->addSubview(container_);
    });
    updateNavigationItem();
}

// Uses the metrics' height if it is positive, otherwise the width of the loaded view, which makes
// the screen square: a metric of 0 in a view 390 wide gives 390. Without a loaded view the
// fallback is 0.
double MQVerticalEditMemoPresentationViewController::presentedHeight() const {
    double height = metrics_->hPresentedRecordMemoHeight;
    auto loaded = viewIfLoaded();
    return height > 0 ? height : (loaded ? loaded->bounds().width() : 0);
}

// Gives 0 until loadView has made the controls, so positions worked out before then leave no room
// for them.
double MQVerticalEditMemoPresentationViewController::controlsHeight() const {
    return controls_ ? controls_->intrinsicContentSize().height : 0;
}

// Adds nothing to the base class; the frames are set in layoutPanel, which the panel view calls
// from its own layoutSubviews.
void MQVerticalEditMemoPresentationViewController::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
}

// Places the edit screen, the container and its contents from the current state. With a top inset
// of 50, a screen height of 400 and controls 100 high, the screen lies at 50 and the container at
// 50 + 400 - 100 = 350. The container's first 100 lie over the screen's bottom, so the list starts
// at 450, exactly where the screen ends. Without a screen the container starts at 50.
void MQVerticalEditMemoPresentationViewController::layoutPanel() {
    auto b = view()->bounds();
    double top = view()->safeAreaInsets().top;
    // The padding is set before the controls are measured, so that the height read next can take
    // it into account.
    controls_->setTopPadding(metrics_->vDeltaControlsTopToNavigationBottom);
    double ch = controlsHeight();
    // During a transition the animation owns the outer frames; setting them here would make the
    // views jump to their resting places. The container's contents are still laid out below.
    if (!transitioning_) {
        double containerY = top;
        if (editScreen_ && editScreen_->isViewLoaded()) {
            auto screenView = editScreen_->view();
            double height = presentedHeight();
            double y = top - pushOffset_;
            screenView->setFrame({{0, y}, {b.width(), height}});
            containerY = y + height - ch;
            // Refreshed only while a push is possible, so a changed inset or height moves the
            // reference point along with the screen. NoAnchor stays as it is until the opening
            // transition has finished.
            if (pushAnchor_ != NoAnchor)
                pushAnchor_ = top + height;  // where the bottom rests
        }
        container_->setFrame({{0, containerY}, {b.width(), b.height() - containerY}});
    }
    auto c = container_->bounds();
    controls_->setFrame({{0, 0}, {c.width(), ch}});
    // The list's height comes from the whole view and not from the container: with a view 800 high
    // it is 800 - 50 - 100 = 650 whether or not a screen is open. Sliding the container therefore
    // does not resize the list.
    list_->view()->setFrame({{0, ch}, {c.width(), std::max(0.0, b.height() - top - ch)}});
}

void MQVerticalEditMemoPresentationViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    controls_->setButtonFontForUISize(traitCollection().effectiveContentSizeCategory());
    // With a null controller and force set, this opens a screen for a new recording, without
    // animation. The flag is cleared afterwards, so later appearances do not open another one.
    if (shouldInitiallyShowRecordView_) {
        presentEditMemoControllerWithCompositionController(nullptr, true, false, nullptr);
        shouldInitiallyShowRecordView_ = false;
    }
}

void MQVerticalEditMemoPresentationViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    list_->reloadModelData();
}

// Changes the list's opacity, not its place or its parent, so the layout stays the same. Before
// the view is loaded only the value is stored, and loadView applies it.
void MQVerticalEditMemoPresentationViewController::setTableViewControllerVisible(bool visible) {
    if (visible == tableVisible_)
        return;
    tableVisible_ = visible;
    if (isViewLoaded())
        list_->view()->setAlpha(visible ? 1 : 0);
    if (editScreen_)
        editScreen_->controlsView()->setShowsBottomSeparatorLine(visible);
    if (isViewLoaded())
        updateNavigationItem();
}

void MQVerticalEditMemoPresentationViewController::
    setCanDismissNewRecordingPresentedMemoViewControllers(bool can) {
    if (can == canDismissNew_)
        return;
    // Stored as well as applied, because setVisibleEditScreen passes the value on to screens
    // opened later.
    canDismissNew_ = can;
    if (editScreen_)
        editScreen_->setCanEnableDoneButton(can);
}

void MQVerticalEditMemoPresentationViewController::setLayoutMetrics(
    std::shared_ptr<MQLayoutMetrics> metrics) {
    // A null argument is ignored, which keeps metrics_ usable: the layout code reads it without a
    // test.
    if (!metrics)
        return;
    metrics_ = std::move(metrics);
    if (editScreen_)
        editScreen_->setLayoutMetrics(metrics_);
    if (isViewLoaded())
        view()->setNeedsLayout();
}

// An open edit screen takes precedence over the list's selection. The result may be null when
// there is neither, and updateNavigationItem uses that to decide on the edit button.
std::shared_ptr<MQSavedRecordingCompositionController>
MQVerticalEditMemoPresentationViewController::recordingBeingInspectedCompositionController() const {
    if (editScreen_)
        return editScreen_->compositionController();
    return list_->selectedRecordingCompositionController();
}

// Without an edit screen the answer is yes, even if a recording is selected in the list; otherwise
// the screen decides.
bool MQVerticalEditMemoPresentationViewController::canDismissForIdleEvent() const {
    return !editScreen_ || editScreen_->canDismissForIdleEvent();
}

// --- Opening and closing edit screens -------------------------------------------------------

void MQVerticalEditMemoPresentationViewController::
    presentEditMemoControllerWithCompositionController(
        std::shared_ptr<MQSavedRecordingCompositionController> controller,
        bool force,
        bool animated,
        BoolCompletion completion) {
    // Looked up before a missing controller is replaced, so a null controller counts as having no
    // recording in openEditScreen. Such a request goes through only if it is forced or the initial
    // record view is still due.
    auto recording = recordingFor(controller);
    // An unforced request for a controller whose recording cannot be found is refused with false;
    // a forced one goes on with the controller it was given.
    if (!force && controller && !recording) {
        if (completion)
            completion(false);
        return;
    }
    if (!controller)
        controller =
            MQSavedRecordingCompositionController::compositionControllerForCreatingSavedRecording();
    openEditScreen(std::move(controller), recording != nullptr, force, animated,
                   std::move(completion));
}

// Decides whether a request is already met, refused, or needs the current screen taken away first.
// Unforced, a memo already on show reports true and does nothing more, while a different memo is
// refused with false as long as another screen is open. Forced, even the same memo is opened
// afresh.
void MQVerticalEditMemoPresentationViewController::openEditScreen(
    std::shared_ptr<MQSavedRecordingCompositionController> controller,
    bool hasRecording,
    bool force,
    bool animated,
    BoolCompletion completion) {
    // The first record view counts as forced while it is still due, but not once an edit screen is
    // open.
    bool effectiveForce = force || (shouldInitiallyShowRecordView_ && !editScreen_);
    auto uri = uriOf(controller);
    // The test for a URI matters: two unsaved memos both lack one and would otherwise pass for the
    // same memo.
    if (editScreen_ && uri && uriOf(editScreen_->compositionController()) == uri &&
        !effectiveForce) {
        if (completion)
            completion(true);
        return;
    }
    // A saved recording may open unforced if no screen is in the way. A memo without a recording
    // needs force in either case.
    bool goOn = hasRecording ? (effectiveForce || !editScreen_) : effectiveForce;
    if (!goOn) {
        if (completion)
            completion(false);
        return;
    }
    if (editScreen_) {
        // Callers take the current screen away first; a forced request does it here.
        std::weak_ptr<MQVerticalEditMemoPresentationViewController> weak = base::sharedFrom(this);
        auto screen = editScreen_;
        prepareToDismissPresentedEditMemoViewControllerWithDismissHandler(
            [weak, controller, animated, completion](bool) {
                auto self = weak.lock();
                if (!self)
                    return;
                // Hiding without animation clears editScreen_ before the call returns.
                // showEditScreen may put up a placeholder at once, and setVisibleEditScreen
                // asserts that no screen is left.
                self->hideEditScreen(false, nullptr);
                self->showEditScreen(controller, MQEditMemoDismissOptionAllowsPush, animated,
                                     completion);
            });
        return;
    }
    // The chooser is offered only for a saved recording, with the test setting on and the view in
    // a window, since it is presented on screen.
    if (hasRecording && MQTestEditInTrimSheetAllowed() && view()->window()) {
        showTestChooser(controller, animated, std::move(completion));
        return;
    }
    showEditScreen(controller,
                   animated ? MQEditMemoDismissOptionAllowsPush : MQEditMemoDismissOptionsAll,
                   animated, std::move(completion));
}

// --- The test chooser ------------------------------------------------------------------------

void MQVerticalEditMemoPresentationViewController::showTestChooser(
    std::shared_ptr<MQSavedRecordingCompositionController> controller,
    bool animated,
    BoolCompletion completion) {
    // Shown from the app's navigation container, five levels up.
    std::shared_ptr<ui::ViewController> presenter = shared_from_this();
    // The climb stops early at a controller without a parent, so a shallower hierarchy still
    // yields a presenter.
    for (int level = 0; level < 5 && presenter->parentViewController(); ++level)
        presenter = presenter->parentViewController();
    auto sheet = std::make_shared<MQActionSheetController>(
        "How do you want to edit this memo?", std::nullopt,
        std::vector<std::string>{"Full Screen", "Trim Sheet", "Snapshot"});
    std::weak_ptr<MQVerticalEditMemoPresentationViewController> weak = base::sharedFrom(this);
    // The index follows the order of the titles above: 0 is Full Screen, 1 Trim Sheet and 2
    // Snapshot. Reordering the titles means reordering these cases, and an index outside them does
    // nothing.
    sheet->showInViewController(presenter, [weak, controller, animated, completion](int64_t index) {
        auto self = weak.lock();
        if (!self)
            return;
        switch (index) {
            case 0:
                self->showEditScreen(controller, MQEditMemoDismissOptionAllowsPush, animated,
                                     completion);
                break;
            case 1:
                self->showTrimSheet(controller);
                if (completion)
                    completion(true);
                break;
            case 2:
                self->showWaveformSnapshot(controller);
                break;
            default:
                break;
        }
    });
    // A default option of 0 or more closes the sheet with that choice after one second, so 1 opens
    // the trim sheet without a tap. A negative value leaves the choice to the user. The weak
    // reference means the timer does not keep the sheet alive.
    int64_t option = MQTestEditInTrimSheetAllowedGetDefaultOption();
    if (option >= 0) {
        std::weak_ptr<MQActionSheetController> weakSheet = sheet;
        base::DispatchQueue::main()->asyncAfter(1.0, [weakSheet, option] {
            if (auto shown = weakSheet.lock())
                shown->dismissWithActionIndex(option);
        });
    }
}

// Writes the memo's samples to a temporary file, waits for the composition controller made from
// that file to finish, and then shows the trimming item. A missing input or a failed write is
// logged and ends the attempt before anything is presented.
void MQVerticalEditMemoPresentationViewController::showTrimSheet(
    const std::shared_ptr<MQSavedRecordingCompositionController>& controller) {
    // The memo as one file, in the app's own temporary folder.
    auto recording = recordingFor(controller);
    auto composition = controller->composition();
    auto folder = mq_applicationTemporaryDirectory();
    if (!recording || !composition || !folder) {
        MQLog(MQLogCategory::Default, MQLogLevelWarning, kLogFile,
              "cannot open the trimming sheet: the memo or the temporary folder is missing");
        return;
    }
    auto path =
        *folder / (MQShareMemoViewController::fileNameForTitle(recording->title()) + ".wav");
    auto samples = composition->readFrames();
    // The write reports an error through its result, so a true value here means failure.
    if (!samples || MQWriteAudioFileAtomically(path, *samples)) {
        MQLog(MQLogCategory::Default, MQLogLevelWarning, kLogFile,
              "cannot write the memo for the trimming sheet");
        return;
    }
    std::weak_ptr<MQVerticalEditMemoPresentationViewController> weak = base::sharedFrom(this);
    auto composed = MQCompositionController::compositionControllerForComposedAVURL(path);
    double duration = recording->duration();
    composed->finalizingComposedAssetWithCompletionHandler([weak, path, duration](bool) {
        auto self = weak.lock();
        if (!self)
            return;
        self->trimController_ = base::make<MQAudioTrimmingModalItem>(
            std::weak_ptr<MQAudioTrimmingModalItemDelegate>(self), path, std::nullopt);
        // The clip may be at most about a third of the memo: one of 30 seconds gives 0.33 × 30,
        // roughly 9.9 seconds.
        self->trimController_->setMaximumTrimmedDuration(static_cast<double>(0.33f) * duration);
        self->trimController_->showWithPresentationViewController(
            self,
            base::format("\u201C%@\u201D is too long to send.  Select a smaller clip to send.",
                         path.filename().string()),
            MQFrameworkString("TRIM_DIALOG_TRIM_BUTTON_TITLE"), nullptr);
    });
}

void MQVerticalEditMemoPresentationViewController::audioTrimmingModalItemDidFinish(
    MQAudioTrimmingModalItem& item,
    const std::optional<std::filesystem::path>&) {
    // Only the item now held is handled, so a late report from an earlier one cannot close its
    // successor.
    if (trimController_.get() != &item)
        return;
    // The item is dismissed while the panel still holds it; reset may drop the last reference to
    // it.
    trimController_->dismiss();
    trimController_.reset();
}

// Draws the composition at 270 by 100 for the display's scale, writes it as a PNG to the temporary
// folder and confirms with an alert. A missing folder, composition or image, or a failed write, is
// logged and no alert appears.
void MQVerticalEditMemoPresentationViewController::showWaveformSnapshot(
    const std::shared_ptr<MQSavedRecordingCompositionController>& controller) {
    auto composition = controller->composition();
    auto folder = mq_applicationTemporaryDirectory();
    auto image = composition ? MQWaveformSnapshotGenerator::snapshotForComposition(
                                   *composition, {270, 100}, traitCollection().displayScale())
                             : nullptr;
    if (!folder || !image) {
        MQLog(MQLogCategory::Default, MQLogLevelWarning, kLogFile,
              "cannot make a waveform snapshot: " +
                  (folder ? std::string("no composition") : folder.error().localizedDescription()));
        return;
    }
    auto path = *folder / "WaveformSnapshot.png";
    auto png = image->encodePNG();
    // The write takes text, so the PNG bytes are viewed as characters without a copy; png must
    // outlive the call. A returned error means failure, and mode 0600 lets only the file's owner
    // read and write it.
    if (auto error = base::writeFileAtomically(
            path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), 0600)) {
        MQLog(MQLogCategory::Default, MQLogLevelWarning, kLogFile,
              "cannot write the waveform snapshot: " + error->localizedDescription());
        return;
    }
    std::fprintf(stderr, "wrote snapshot to %s\n", path.c_str());
    auto alert = ui::AlertController::alertControllerWithTitle("snapshot", std::nullopt,
                                                               ui::AlertControllerStyle::Alert);
    alert->addAction(
        ui::AlertAction::actionWithTitle("dismiss", ui::AlertActionStyle::Default, nullptr));
    presentViewController(alert, true);
}

// Opens a memo in two stages, because preparing it for editing may take time. Without animation, a
// memo that has a composition gets a placeholder screen at once, which takes over the real
// controller when ready. In the other cases the screen is built only when preparation ends or
// times out. The caller's completion belongs to the second stage.
void MQVerticalEditMemoPresentationViewController::showEditScreen(
    const std::shared_ptr<MQSavedRecordingCompositionController>& controller,
    MQEditMemoDismissOptions options,
    bool animated,
    BoolCompletion completion) {
    // The controller is held strongly while its session is held weakly. setAVState asks this
    // controller about a capture, and captureSessionDidFinish uses the session to tell whether the
    // pair is still current.
    activeController_ = controller;
    activeSession_ = controller->activeCaptureSession();
    std::shared_ptr<MQEditMemoViewController> placeholderScreen;
    // An animated opening gets no placeholder, so its real screen slides in once; there is also
    // none when there is no composition to copy.
    if (!animated && controller->composition()) {
        auto placeholder =
            MQSavedRecordingCompositionController::compositionControllerWithComposition(
                std::make_shared<MQPlaceholderComposition>(*controller->composition()));
        placeholderScreen = base::make<MQEditMemoViewController>(placeholder);
        setVisibleEditScreen(placeholderScreen, std::nullopt, false, nullptr);
    }
    MQSavedRecordingPreviewController::sharedRecordingPreviewController()->setCompositionController(
        controller);
    std::weak_ptr<MQVerticalEditMemoPresentationViewController> weak = base::sharedFrom(this);
    // Stays empty when no placeholder was made. The ready step then fails its lock() and builds a
    // new screen, so one block serves both cases.
    std::weak_ptr<MQEditMemoViewController> weakPlaceholder = placeholderScreen;
    auto ready = [weak, weakPlaceholder, controller, options, animated, completion] {
        auto self = weak.lock();
        if (!self)
            return;
        auto shown = weakPlaceholder.lock();
        // The placeholder counts only if it is still the current screen; it may have been hidden
        // while the memo was being prepared.
        if (shown && shown == self->editScreen_) {
            shown->replacePlaceholderViewCompositionControllerWithController(controller);
            if (completion)
                completion(true);
            return;
        }
        self->setVisibleEditScreen(base::make<MQEditMemoViewController>(controller), options,
                                   animated, completion);
    };
    auto app = ui::Application::shared();
    // Without an application object there are no events to hold back, so the screen is shown
    // straight after preparation has been started.
    if (!app) {
        controller->prepareToBeginEditingWithReadyBlock(nullptr);
        ready();
        return;
    }
    // The ready step is handed to the interval in which interaction is ignored, not to the
    // preparation. The preparation's block merely ends that interval by its token, and
    // PrepareTimeout bounds the wait if the block is late.
    uint64_t token = mq_beginTemporaryInteractionEventIgnoringWithTimeout(*app, PrepareTimeout,
                                                                          std::move(ready));
    std::weak_ptr<ui::Application> weakApp = app;
    controller->prepareToBeginEditingWithReadyBlock([weakApp, token](bool) {
        if (auto application = weakApp.lock())
            mq_endTemporaryInteractionEventIgnoringForToken(*application, token);
    });
}

// Makes a screen the current one and slides it into place. Settings and the parent link come
// before the frames, and the push gesture is attached only after the animation, so a finger on the
// list cannot move a screen that is still arriving.
void MQVerticalEditMemoPresentationViewController::setVisibleEditScreen(
    const std::shared_ptr<MQEditMemoViewController>& screen,
    std::optional<MQEditMemoDismissOptions> options,
    bool animated,
    BoolCompletion completion) {
    // Two screens would share one container, one push offset and one anchor, so the old one must
    // have gone through hideEditScreen first.
    BASE_ASSERT(!editScreen_, "hide the already presented view controller first");
    // The controls and the container are made in loadView, and both are used below for sizes and
    // frames.
    loadViewIfNeeded();
    shouldInitiallyShowRecordView_ = false;
    auto controller = screen->compositionController();
    editScreen_ = screen;
    screen->setDelegate(base::sharedFrom(this));
    screen->setLayoutMetrics(metrics_);
    addChildViewController(screen);
    screen->loadViewIfNeeded();
    // The options are skipped for a placeholder, which gets none, and for a memo being captured,
    // whose screen keeps its own.
    if (options && !controller->activeCaptureSession())
        screen->setDismissOptions(*options);
    screen->setCanEnableDoneButton(canDismissNew_);
    screen->controlsView()->setShowsBottomSeparatorLine(tableVisible_);
    auto b = view()->bounds();
    double top = view()->safeAreaInsets().top;
    double height = presentedHeight();
    double ch = controlsHeight();
    pushOffset_ = 0;
    // The screen starts behind the controls and slides down with the list below it.
    screen->view()->setFrame({{0, top - height + ch}, {b.width(), height}});
    view()->insertSubview(screen->view(), 0);
    view()->bringSubviewToFront(screen->view());
    screen->didMoveToParentViewController(shared_from_this());
    // Read back from the screen and not from the argument, because the options may not have been
    // applied above.
    list_->setSelectionEnabled(
        (screen->dismissOptions() & MQEditMemoDismissOptionAllowsListSelection) != 0);
    list_->setShowsExpandedContentWhenSelected(false);
    updateNavigationItem();
    std::weak_ptr<MQVerticalEditMemoPresentationViewController> weak = base::sharedFrom(this);
    std::weak_ptr<MQEditMemoViewController> weakScreen = screen;
    // Set before the animation starts, so that a layout pass during it leaves the animated frames
    // alone.
    transitioning_ = true;
    runAnimations(
        animated,
        [this, screen, top, height, ch, b] {
            // With a top inset of 50, a height of 400 and controls 100 high, the screen moves from
            // 50 - 400 + 100 = -250 to 50, and the container from 50 to 350. Both travel 300, so
            // the list's upper edge stays at the screen's lower edge all the way.
            screen->view()->setFrame({{0, top}, {b.width(), height}});
            container_->setFrame(
                {{0, top + height - ch}, {b.width(), b.height() - (top + height - ch)}});
            controls_->setAlpha(0);
        },
        [weak, weakScreen, completion](bool) {
            auto self = weak.lock();
            auto shown = weakScreen.lock();
            if (self) {
                self->transitioning_ = false;
                // The screen may have been hidden before the animation ended; attaching the
                // gesture then would leave a push with nothing to move.
                if (shown && shown == self->editScreen_) {
                    // The resting bottom edge, 50 + 400 = 450 in the same example, from which
                    // handlePush measures how far the finger has gone.
                    self->pushAnchor_ = shown->view()->frame().maxY();
                    self->list_->tableView()->addGestureRecognizer(self->push_);
                    self->view()->setNeedsLayout();
                }
            }
            if (completion)
                completion(true);
        },
        ui::ViewAnimationOptionCurveEaseOut);
}

// Slides the current screen out and gives the list and the controls their place back. It does not
// ask the delegate; dismissAsking does that. With no screen open the completion hears true at
// once.
void MQVerticalEditMemoPresentationViewController::hideEditScreen(
    bool animated,
    std::function<void(bool)> completion) {
    // This local reference and the copy in the completion keep the screen alive after editScreen_
    // is cleared, until its view has been removed.
    auto screen = editScreen_;
    if (!screen) {
        if (completion)
            completion(true);
        return;
    }
    auto b = view()->bounds();
    double top = view()->safeAreaInsets().top;
    double ch = controlsHeight();
    std::weak_ptr<MQVerticalEditMemoPresentationViewController> weak = base::sharedFrom(this);
    transitioning_ = true;
    pushAnchor_ = NoAnchor;
    // The recognizer is taken from whichever view holds it; it has none if the opening transition
    // did not finish.
    if (auto attached = push_->view())
        attached->removeGestureRecognizer(push_);
    // The screen leaves the panel's children at once, so another may come in its place.
    editScreen_.reset();
    // With the delegate cleared, the leaving screen can no longer report to the panel, which may
    // already be showing another.
    screen->setDelegate({});
    screen->willMoveToParentViewController(nullptr);
    list_->setSelectionEnabled(true);
    list_->setShowsExpandedContentWhenSelected(true);
    controls_->setControlsConfiguration(1);
    // The leaving screen shows the panel's controls and stops keeping its own current.
    screen->controlsView()->setCanEnablePreviewButton(false);
    screen->controlsView()->setAVState(state_);
    screen->setControlsConfiguration(1);
    mq_setScreenUpdatesDisabled(screen, true);
    runAnimations(
        animated,
        [this, screen, top, ch, b] {
            auto frame = screen->view()->frame();
            // Mirrors the opening: a screen 400 high under an inset of 50, with controls of 100,
            // goes back to -250 while the container returns to 50.
            screen->view()->setFrame({{0, top - frame.height() + ch}, frame.size});
            container_->setFrame({{0, top}, {b.width(), b.height() - top}});
            controls_->setAlpha(1);
        },
        [weak, screen, completion](bool finished) {
            screen->view()->removeFromSuperview();
            screen->removeFromParentViewController();
            auto self = weak.lock();
            if (self) {
                self->transitioning_ = false;
                self->pushOffset_ = 0;
                self->updateNavigationItem();
                // The preview keeps its memo if the list has one selected, so choosing a row while
                // a screen is open does not lose the choice when the screen goes.
                if (!self->list_->selectedRecordingCompositionController())
                    MQSavedRecordingPreviewController::sharedRecordingPreviewController()
                        ->setCompositionController(nullptr);
                self->list_->reloadModelData();
                self->view()->setNeedsLayout();
            }
            if (completion)
                completion(finished);
        });
}

// Runs the changes with or without animation and reports the end either way. Without a window, or
// when no animation is wanted, both the changes and the completion run before this returns, so
// callers must have set their state beforehand.
void MQVerticalEditMemoPresentationViewController::runAnimations(
    bool animated,
    const std::function<void()>& animations,
    std::function<void(bool)> completion,
    ui::ViewAnimationOptions options) {
    if (!animated || !view()->window()) {
        ui::View::performWithoutAnimation(animations);
        if (completion)
            completion(true);
        return;
    }
    // A coefficient of 0 asks for the toolkit's own curve.
    auto app = ui::Application::shared();
    if (app && mq_animationDragCoefficient(*app) == 0) {
        ui::View::animate(TransitionDuration, 0, options, animations, std::move(completion));
        return;
    }
    // The options are not passed on here; they count only in the branch above.
    ui::View::animate(TransitionDuration, animations, std::move(completion));
}

// Hides the screen only if it is the current one and a delegate agrees; a missing delegate counts
// as a refusal. The completion runs in either case, so only the return value tells whether a
// dismissal was started. After a refusal the completion has already run when this returns.
bool MQVerticalEditMemoPresentationViewController::dismissAsking(
    const std::shared_ptr<MQEditMemoViewController>& screen,
    bool animated,
    std::function<void()> completion) {
    auto d = delegate();
    if (screen && screen == editScreen_ && d &&
        d->editMemoPresentationViewControllerWillDismissEditMemoController(*this, screen)) {
        hideEditScreen(animated, [completion](bool) {
            if (completion)
                completion();
        });
        return true;
    }
    if (completion)
        completion();
    return false;
}

// Lets the open screen get ready to leave, without removing it; the handler has to hide it. With
// nothing open the handler hears true at once.
void MQVerticalEditMemoPresentationViewController::
    prepareToDismissPresentedEditMemoViewControllerWithDismissHandler(BoolCompletion handler) {
    if (!editScreen_) {
        if (handler)
            handler(true);
        return;
    }
    editScreen_->prepareToDismissWithDismissHandler(std::move(handler));
}

// Removes the open screen without asking the delegate, for callers that have already decided. The
// completion also runs when nothing was open.
void MQVerticalEditMemoPresentationViewController::dismissPresentedEditMemoViewControllerAnimated(
    bool animated,
    std::function<void()> completion) {
    if (!editScreen_) {
        if (completion)
            completion();
        return;
    }
    hideEditScreen(animated, [completion](bool) {
        if (completion)
            completion();
    });
}

bool MQVerticalEditMemoPresentationViewController::editMemoViewControllerDidFinish(
    MQEditMemoViewController& screen) {
    // shared_from_this() yields the base type, so the pointer is cast back to the type that
    // dismissAsking compares with editScreen_.
    auto shared = std::static_pointer_cast<MQEditMemoViewController>(screen.shared_from_this());
    return dismissAsking(shared, true, nullptr);
}

// --- Pushing the edit screen away --------------------------------------------------------

bool MQVerticalEditMemoPresentationViewController::
    gestureRecognizerShouldRecognizeSimultaneouslyWith(ui::GestureRecognizer&,
                                                       ui::GestureRecognizer&) {
    // The pan sits on the table, which also scrolls; allowing both at once lets a push happen
    // without disabling the scrolling.
    return true;
}

// Turns the finger's position into an upward offset of the screen and the container. With the
// bottom edge resting at 450 and a range of 400 - 100 = 300, a finger at 430 gives 20, one at 500
// gives 0 and one at 100 is held at 300. Drags that stay below the edge therefore move nothing.
void MQVerticalEditMemoPresentationViewController::handlePush(double y,
                                                              double velocityY,
                                                              bool ended) {
    if (!editScreen_ || !(editScreen_->dismissOptions() & MQEditMemoDismissOptionAllowsPush) ||
        pushAnchor_ <= 0)
        return;
    double range = editScreen_->view()->bounds().height() - controlsHeight();
    double previous = pushOffset_;
    pushOffset_ = std::min(range, std::max(pushAnchor_ - y, 0.0));
    if (ended) {
        // Lifting the finger dismisses on a fast upward flick, where negative velocity means
        // upward, or past two thirds of the way: above 200.1 for a range of 300. The flick needs a
        // non-zero offset, so quickly scrolling the list lower down does not close the screen.
        if ((pushOffset_ != 0 && velocityY < -1000) || pushOffset_ > 0.667 * range) {
            dismissAsking(editScreen_, true, nullptr);
            return;
        }
        // A push that ends short of that goes back to rest; the comparison below skips the
        // animation if nothing had moved.
        pushOffset_ = 0;
    }
    if (pushOffset_ == previous)
        return;
    // Uses the same arithmetic as layoutPanel, so the next layout pass confirms these frames. An
    // offset of 20 puts the screen at 30 and the container at 30 + 400 - 100 = 330.
    auto apply = [this] {
        auto frame = editScreen_->view()->frame();
        double top = view()->safeAreaInsets().top;
        editScreen_->view()->setFrame({{0, top - pushOffset_}, frame.size});
        double containerY = top - pushOffset_ + frame.height() - controlsHeight();
        container_->setFrame(
            {{0, containerY}, {view()->bounds().width(), view()->bounds().height() - containerY}});
    };
    // The return to rest is animated, while a moving finger is followed directly so that the
    // screen does not lag behind it.
    if (ended)
        ui::View::animate(TransitionDuration, apply);
    else
        ui::View::performWithoutAnimation(apply);
}

// --- Recording and playback -------------------------------------------------------------

void MQVerticalEditMemoPresentationViewController::controlsViewDidChooseStartRecording(
    MQControlsView&) {
    if (list_->isEditing())
        list_->setEditing(false, true);
    auto controller =
        MQSavedRecordingCompositionController::compositionControllerForCreatingSavedRecording();
    std::weak_ptr<MQVerticalEditMemoPresentationViewController> weak = base::sharedFrom(this);
    // The callback holds the new controller strongly, because until showEditScreen stores it
    // nothing else in this class does; the panel itself is held weakly.
    controller->beginRecordingWithInputDevice(
        MQCaptureInputDevice::sharedCaptureDevice(), MQTimeRangeMake(0, 0), false, true,
        [weak, controller](const std::shared_ptr<MQCaptureSession>& session,
                           const std::optional<base::Error>&) {
            auto self = weak.lock();
            if (!self)
                return true;
            // Without a session no state has been changed yet, so telling the controls about the
            // failure is enough.
            if (!session) {
                self->controls_->performFailedToStartRecordingActions();
                return true;
            }
            session->addCaptureSessionObserver(self);
            MQAVState state;
            state.captureState = MQAVCaptureStateCapturing;
            self->setAVState(state, true);
            self->showEditScreen(controller, 0, true, nullptr);
            return true;
        },
        nullptr);
}

// Returns the state to idle and stops observing, whether or not the capture succeeded. Passing
// false leaves the preview controller alone, since only the capture part of the state has changed.
void MQVerticalEditMemoPresentationViewController::captureSessionDidFinish(
    MQCaptureSession& session,
    bool) {
    MQAVState state = state_;
    state.captureState = MQAVCaptureStateIdle;
    setAVState(state, false);
    session.removeCaptureSessionObserver(base::sharedFrom(this));
    // Only the session that is still current clears the pair; the end of an older one must not
    // erase a newer capture.
    if (activeSession_.lock().get() == &session) {
        activeSession_.reset();
        activeController_.reset();
    }
}

// Plays a saved memo inside an edit screen. If the open screen already shows that memo it is
// played in place, otherwise the memo is opened first and playback starts from the completion. A
// controller without a saved recording is ignored.
void MQVerticalEditMemoPresentationViewController::previewSavedRecordingWithCompositionController(
    const std::shared_ptr<MQSavedRecordingCompositionController>& controller) {
    if (!recordingFor(controller))
        return;
    // Takes the panel as an argument and captures nothing, so the same step serves the direct call
    // and the later one made after a weak lock.
    auto play = [](const std::shared_ptr<MQVerticalEditMemoPresentationViewController>& self) {
        MQAVState state = self->state_;
        state.previewState = MQAVPreviewStatePlaying;
        self->setAVState(state, true);
    };
    // The check above has shown that this controller has a URI, so two empty values cannot match
    // here.
    if (editScreen_ && uriOf(editScreen_->compositionController()) == uriOf(controller)) {
        MQSavedRecordingPreviewController::sharedRecordingPreviewController()
            ->setCompositionController(editScreen_->compositionController());
        play(base::sharedFrom(this));
        return;
    }
    navigationItem()->setLeftBarButtonItem(nullptr);
    // The delegate may refuse, leaving the screen in place; the forced request that follows then
    // prepares that screen and hides it itself.
    if (editScreen_)
        dismissAsking(editScreen_, false, nullptr);
    std::weak_ptr<MQVerticalEditMemoPresentationViewController> weak = base::sharedFrom(this);
    presentEditMemoControllerWithCompositionController(
        controller, true, true, [weak, play, controller](bool) {
            auto self = weak.lock();
            if (!self)
                return;
            // The preview is pointed at the controller that the open screen uses, so that playback
            // and the screen work on the same object.
            MQSavedRecordingPreviewController::sharedRecordingPreviewController()
                ->setCompositionController(
                    self->editScreen_ ? self->editScreen_->compositionController() : controller);
            play(self);
        });
}

// Changes only the preview part of the state. If nothing is playing, setAVState sees no difference
// and sends no command.
void MQVerticalEditMemoPresentationViewController::pausePreview() {
    MQAVState state = state_;
    state.previewState = MQAVPreviewStateNotPlaying;
    setAVState(state, true);
}

// Stores a new state, shows it in the controls and, if asked, makes the shared preview controller
// follow. Equal capture and preview values end the call early, which also stops a change
// notification from going round again.
void MQVerticalEditMemoPresentationViewController::setAVState(MQAVState state,
                                                              bool updateAVSession) {
    if (state.captureState == state_.captureState && state.previewState == state_.previewState)
        return;
    state_ = state;
    // The controls do not exist before loadView, while the preview observer is active from
    // didCreate on.
    if (controls_)
        controls_->setAVState(state);
    if (!updateAVSession)
        return;
    auto preview = MQSavedRecordingPreviewController::sharedRecordingPreviewController();
    // An active capture comes first: the preview is stopped even if the new state says playing.
    // Otherwise playback resumes at the current time, or is paused so that its position can be
    // used again.
    if (activeController_ && activeController_->activeCaptureSession()) {
        preview->stop();
    } else if (state.previewState == MQAVPreviewStatePlaying) {
        preview->playWithTimeRange(MQTimeRangeEverything, preview->currentTime(), "other");
    } else {
        preview->pause();
    }
}

// --- List --------------------------------------------------------------------------------

void MQVerticalEditMemoPresentationViewController::recordingsTableViewControllerDidSelectRecording(
    MQRecordingsTableViewController&,
    const std::shared_ptr<MQSavedRecording>& recording,
    const std::shared_ptr<MQSavedRecordingCompositionController>& compositionController) {
    controls_->setCanEnableCaptureButton(!recording);
    if (recording && editScreen_) {
        // The preview gets the chosen memo before the open screen is hidden, so it already has the
        // right one while the screen slides out.
        MQSavedRecordingPreviewController::sharedRecordingPreviewController()
            ->setCompositionController(compositionController);
        hideEditScreen(true, nullptr);
    }
    updateNavigationItem();
}

void MQVerticalEditMemoPresentationViewController::
    recordingsTableViewControllerWantsToEditRecording(
        MQRecordingsTableViewController&,
        const std::shared_ptr<MQSavedRecording>& recording,
        const std::shared_ptr<MQSavedRecordingCompositionController>& compositionController) {
    // Forced, so a screen already open is prepared and replaced. The controller from the list is
    // used directly, without the model lookup made for outside requests.
    openEditScreen(compositionController, recording != nullptr, true, true, nullptr);
}

// The panel takes no step of its own before a deletion; the override exists because the interface
// requires it.
void MQVerticalEditMemoPresentationViewController::recordingsTableViewControllerWillDeleteRecording(
    MQRecordingsTableViewController&,
    const std::shared_ptr<MQSavedRecording>&,
    const std::shared_ptr<MQSavedRecordingCompositionController>&) {}

void MQVerticalEditMemoPresentationViewController::
    presentedEditMemoViewControllerDidChangeDismissOptions(
        const std::shared_ptr<MQEditMemoViewController>& editMemoViewController) {
    // Selection follows the screen's options as they change; without a screen the setting stays as
    // it was, but the change is still announced.
    if (editMemoViewController)
        list_->setSelectionEnabled((editMemoViewController->dismissOptions() &
                                    MQEditMemoDismissOptionAllowsListSelection) != 0);
    MQAnnounceDismissOptionsChange(shared_from_this(), editMemoViewController);
}

// --- Navigation item -----------------------------------------------------------------------

void MQVerticalEditMemoPresentationViewController::updateNavigationItem() {
    auto item = navigationItem();
    item->setTitle(editScreen_ ? editScreen_->title()
                               : base::localizedString("DEFAULT_NAVIGATION_TITLE", "Localizable",
                                                       std::string()));
    // The route button while the list is shown.
    item->setRightBarButtonItem(tableVisible_ && !editScreen_ ? audioRouteItem_ : nullptr);
    if (tableVisible_) {
        // The list's edit button appears only with the list visible, no edit screen open and no
        // memo selected; otherwise the place is left empty.
        item->setLeftBarButtonItem(!recordingBeingInspectedCompositionController() && !editScreen_
                                       ? list_->editButtonItem()
                                       : nullptr);
    } else {
        item->setLeftBarButtonItem(nullptr);
    }
    ui::ViewController::setTitle(item->title());
    // Called last, so a listener reads an item whose title and buttons are already up to date.
    if (navigationItemChanged_)
        navigationItemChanged_();
}
