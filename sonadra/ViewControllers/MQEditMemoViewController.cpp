/*
 * Runs the screen that records, names and edits one memo on top of a composition controller.
 * didCreate connects the waveform, any capture session and the model's notifications; loadView
 * then builds the views, which layoutEditView places by frames. Waveform callbacks drive the time
 * label, the controls and the dismiss options. Leaving runs from commitEditing through
 * finishCaptureSession and the save and delete alerts to the delegate in dismiss. alertContext_
 * ties an open rename alert to its recording, and a name typed before that recording exists waits
 * in pendingName_.
 */
#include "MQEditMemoViewController.h"

#include <algorithm>
#include <cmath>

#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/ObserverToken.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "base/UndoManager.h"
#include "base/UsageCounters.h"
#include "base/Utf16.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQFrameworkImage.h"
#include "recordings/MQFrameworkString.h"
#include "recordings/MQLayoutMetrics.h"
#include "recordings/MQLocalizedRecordingDate.h"
#include "recordings/MQLog.h"
#include "recordings/MQPlaybackTime.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQSavedRecordingCompositionController.h"
#include "recordings/MQSavedRecordingPreviewController.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "recordings/MQUIConfiguration.h"
#include "recordings/MQViewControllerAdditions.h"
#include "recordings/MQWaveformDataSource.h"
#include "ui/app/Application.h"
#include "ui/controllers/AlertController.h"
#include "ui/controls/AlertAction.h"
#include "ui/controls/Button.h"
#include "ui/gestures/TapGestureRecognizer.h"
#include "ui/text/Label.h"
#include "ui/views/ProgressView.h"
#include "ui/views/View.h"

namespace {

constexpr double kInset = 16;

// The model bound to the main queue, where this screen also receives its change notifications.
std::shared_ptr<MQSavedRecordingsModel> sharedModel() {
    return MQSavedRecordingsModel::sharedModelForQueue(base::DispatchQueue::main());
}

// Lays the screen out by frames through its controller.
class EditMemoView final : public ui::View {
  public:
    std::string className() const override { return "MQEditMemoView"; }
    std::function<void()> onLayout;
    void layoutSubviews() override {
        if (onLayout)
            onLayout();
    }
    // layoutEditView starts from the top safe-area inset, so a new inset needs a new pass.
    void safeAreaInsetsDidChange() override { setNeedsLayout(); }
};

// Builds a button that starts transparent and disabled. The trim, delete and cancel buttons share
// their row with the name label and the mode button, so they must not show or take touches at
// first.
std::shared_ptr<ui::Button> textButton(const std::string& title, ui::TextAlignment alignment) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::System);
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    button->titleLabel()->setTextAlignment(alignment);
    button->setAlpha(0);
    button->setEnabled(false);
    return button;
}

}  // namespace

void MQAnnounceDismissOptionsChange(
    const std::shared_ptr<ui::ViewController>& from,
    const std::shared_ptr<MQEditMemoViewController>& editMemoViewController) {
    // The search starts at the parent, so the starting controller is not asked itself. The nearest
    // ancestor that observes dismiss options gets the call and ends the walk; with no such
    // ancestor, or a null start, nothing happens.
    for (auto vc = from ? from->parentViewController() : nullptr; vc;
         vc = vc->parentViewController()) {
        if (auto observing = std::dynamic_pointer_cast<MQEditMemoDismissOptionsObserving>(vc)) {
            observing->presentedEditMemoViewControllerDidChangeDismissOptions(
                editMemoViewController);
            return;
        }
    }
}

// --- Construction ----------------------------------------------------------------------

MQEditMemoViewController::MQEditMemoViewController(
    std::shared_ptr<MQSavedRecordingCompositionController> controller)
    : controller_(controller ? std::move(controller)
                             : MQSavedRecordingCompositionController::
                                   compositionControllerForCreatingSavedRecording()),
      metrics_(MQLayoutMetrics::defaultMetrics()),
      undo_(std::make_shared<base::UndoManager>()) {
    auto composition = controller_->composition();
    // Decided once, from the length at construction: a composition of 0 seconds is a new memo, and
    // it stays one after audio is recorded into it. Without a composition the flag is false. The
    // save question and the removal of empty memos both depend on it.
    newlyCreated_ = composition && composition->composedDuration() == 0;
}

MQEditMemoViewController::~MQEditMemoViewController() {
    // The undo manager is shared by pointer and may live on, while its actions are registered
    // against this object, so they are removed before it goes away.
    if (undo_)
        undo_->removeAllActionsWithTarget(this);
}

// Setup that needs a shared pointer to this object happens here, because none exists yet while the
// constructor runs. The waveform is created here rather than in loadView, so it is available
// before the view loads.
void MQEditMemoViewController::didCreate() {
    ui::ViewController::didCreate();
    std::weak_ptr<MQEditMemoViewController> weak = base::sharedFrom(this);
    auto session = controller_->activeCaptureSession();
    auto source = session ? session->captureWaveformDataSource() : previewWaveformDataSource();
    // Only a preview source is told to load; a capture session's source is used as it comes.
    if (source && !session)
        source->beginLoading();
    waveform_ = base::make<MQAVWaveformViewController>(source, weak);
    waveform_->setClipsTimeMarkersToDuration(false);
    // The start shows a little in from the edge, where a selection handle can be reached.
    double length = MQTimeRangeDeltaWithUIPrecision(waveform_->visibleTimeRange());
    // Both ends move by 0.4 seconds, which keeps the visible length: 5 seconds become -0.4 to 4.6.
    waveform_->setVisibleTimeRange({-0.4, length - 0.4});
    if (newlyCreated_)
        waveform_->setAutocenterCurrentTimeIndicatorAlways(false);
    ui::ViewController::setTitle(MQFrameworkString("EDIT_MEMO_SCREEN_DEFAULT_NAVIGATION_TITLE"));
    addChildViewController(waveform_);
    waveform_->didMoveToParentViewController(shared_from_this());
    auto preview = MQSavedRecordingPreviewController::sharedRecordingPreviewController();
    // The preview controller is shared, so it may be playing another memo. It is attached only
    // when it is active on this very composition.
    if (preview->AVState().isPreviewActive() && preview->compositionController() == controller_)
        waveform_->setActivePreviewController(preview);
    // The screen can open while a recording is already running. It then counts as having captured,
    // owes an end sound, and starts with no dismiss options.
    if (session) {
        capturedWhileVisible_ = true;
        shouldPlayEndSound_ = true;
        session->addCaptureSessionObserver(base::sharedFrom(this));
        waveform_->setActiveCaptureSession(session);
        // Set directly rather than through setDismissOptions, so no ancestor is notified during
        // setup.
        dismissOptions_ = 0;
    }
    modelObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        MQSavedRecordingsModel::DidChangeNotification, nullptr, base::DispatchQueue::main(),
        base::weakBlock(weak, [](const auto& self, const base::Notification& notification) {
            auto type =
                notification.userInfoValue<uint64_t>(MQSavedRecordingsModel::ChangeTypeUserInfoKey);
            auto recording = notification.userInfoValue<std::shared_ptr<MQSavedRecording>>(
                MQSavedRecordingsModel::ChangedRecordingUserInfoKey);
            // A notification without a recording is ignored; a missing change type is passed on as
            // 0.
            if (recording && *recording)
                self->modelDidChange(*recording, type ? *type : 0);
        }));
}

std::shared_ptr<MQSavedRecording> MQEditMemoViewController::savedRecording() const {
    auto uri = controller_->savedRecordingURI();
    // Null until the composition controller has a URI for its recording, and also when the model
    // finds no recording under that URI. Callers must handle both.
    return uri ? sharedModel()->recordingWithURIRepresentation(*uri) : nullptr;
}

// --- View ------------------------------------------------------------------------------

void MQEditMemoViewController::loadView() {
    auto configuration = MQUIConfiguration::defaultConfiguration();
    auto view = base::make<EditMemoView>();
    view->setBackgroundColor(configuration->backgroundColor);
    std::weak_ptr<MQEditMemoViewController> weak = base::sharedFrom(this);
    // The controller owns the view and the view stores this callback, so the reference back is
    // weak. The control and gesture callbacks below follow the same rule.
    view->onLayout = base::weakBlock(weak, [](const auto& self) { self->layoutEditView(); });
    setView(view);

    timeLabel_ = base::make<ui::Label>();
    timeLabel_->setFont(gfx::Font::monospacedDigitSystemFont(
        gfx::Font::preferredSize(gfx::TextStyle::Title2, gfx::ContentSizeCategory::Large)));
    timeLabel_->setTextColor(configuration->playbackPositionTimeColor);
    timeLabel_->setTextAlignment(ui::TextAlignment::Center);

    nameLabel_ = base::make<ui::Label>();
    nameLabel_->setText(" ");
    nameLabel_->setFont(gfx::Font::preferred(gfx::TextStyle::Headline));
    nameLabel_->setTextColor(gfx::Color::white());
    // Lets the label receive the tap that opens the rename alert.
    nameLabel_->setUserInteractionEnabled(true);
    auto tap = base::make<ui::TapGestureRecognizer>();
    tap->addTarget(base::weakBlock(
        weak, [](const auto& self, ui::GestureRecognizer&) { self->editRecordingName(); }));
    nameLabel_->addGestureRecognizer(tap);
    dateLabel_ = base::make<ui::Label>();
    dateLabel_->setText(" ");
    dateLabel_->setFont(gfx::Font::preferred(gfx::TextStyle::Subheadline));
    dateLabel_->setTextColor(configuration->secondaryForegroundColor);

    modeButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    modeButton_->setImage(MQFrameworkImage("trim"), ui::ControlStateNormal);
    modeButton_->setTintColor(gfx::Color::white());
    modeButton_->setAccessibilityLabel(MQFrameworkString("EDIT_MODE_BUTTON_LABEL"));
    modeButton_->addTarget(
        base::weakBlock(weak,
                        [](const auto& self, ui::Control&) { self->beginSelectionEditing(); }),
        ui::ControlEventTouchUpInside);
    trimButton_ =
        textButton(MQFrameworkString("EDIT_MODE_TRIM_BUTTON_TITLE"), ui::TextAlignment::Natural);
    trimButton_->addTarget(
        base::weakBlock(weak, [](const auto& self,
                                 ui::Control&) { self->performTrimByKeepingSelectedRange(); }),
        ui::ControlEventTouchUpInside);
    deleteButton_ =
        textButton(MQFrameworkString("EDIT_MODE_DELETE_BUTTON_TITLE"), ui::TextAlignment::Center);
    deleteButton_->addTarget(
        base::weakBlock(weak, [](const auto& self,
                                 ui::Control&) { self->performTrimByDeletingSelectedRange(); }),
        ui::ControlEventTouchUpInside);
    cancelButton_ = textButton(MQFrameworkString("CANCEL"), ui::TextAlignment::Natural);
    cancelButton_->addTarget(
        base::weakBlock(weak, [](const auto& self, ui::Control&) { self->cancelTrim(); }),
        ui::ControlEventTouchUpInside);

    controls_ = base::make<MQControlsView>();
    // A stored 0 is shown as 2, the value the state callback also uses when no capture is active.
    controls_->setControlsConfiguration(controlsConfiguration_ == 0 ? 2 : controlsConfiguration_);
    controls_->setDelegate(weak);
    controls_->setAVState(waveform_->AVState());

    // The title and date are taken before fixDefaultTitleIfNeeded runs, so an existing recording
    // keeps its own title as the default and no new label is requested for it.
    if (auto recording = savedRecording()) {
        defaultTitle_ = recording->titleDisallowingEmptyString();
        defaultDate_ = recording->date();
    }
    fixDefaultTitleIfNeeded();
    reloadMemoAttributes();

    // The waveform is added first, so the labels, buttons and controls lie above it.
    view->addSubview(waveform_->view());
    for (const auto& subview : std::vector<std::shared_ptr<ui::View>>{
             nameLabel_, dateLabel_, modeButton_, trimButton_, deleteButton_, cancelButton_,
             controls_, timeLabel_})
        view->addSubview(subview);
    // Both calls need the label and the controls created above, so they come last.
    updateTimeDisplay();
    updateCanPreviewOrCaptureOrTrim();
}

std::shared_ptr<MQControlsView> MQEditMemoViewController::controlsView() {
    // The controls are built in loadView, so asking for them loads the view if necessary.
    loadViewIfNeeded();
    return controls_;
}

void MQEditMemoViewController::layoutEditView() {
    auto b = view()->bounds();
    double w = b.width();
    double top = view()->safeAreaInsets().top;
    double controlsHeight = controls_->sizeThatFits({w, 0}).height;
    // The controls sit at the bottom but stay at least 120 points below the safe area. With a
    // height of 300, a top inset of 50 and controls 200 high, the bottom position would be 100, so
    // 170 is used and the controls run past the lower edge.
    double controlsTop = std::max(top + 120, b.height() - controlsHeight);
    controls_->setFrame({{0, controlsTop}, {w, controlsHeight}});
    // The waveform takes what the labels leave, up to its full height.
    double labels = 96;
    // In that example 170 - 50 - 96 leaves 24, which is raised to the minimum of 60. std::clamp
    // requires WaveformHeight to be no smaller than 60.
    double waveformHeight = std::clamp(controlsTop - top - labels, 60.0, WaveformHeight);
    waveform_->view()->setFrame({{0, top}, {w, waveformHeight}});
    double below = top + waveformHeight;
    double titleY = below + 40;
    double modeSide = 44;
    modeButton_->setFrame({{w - kInset - modeSide, titleY - 6}, {modeSide, modeSide}});
    // At a width of 320 the name runs from 16 to 250 and the mode button starts at 260, which
    // leaves the gap of 10 taken off here.
    nameLabel_->setFrame({{kInset, titleY}, {w - 2 * kInset - modeSide - 10, 24}});
    dateLabel_->setFrame({{kInset, titleY + 26}, {w - 2 * kInset, 20}});
    // Cancel, delete and trim split the space between the margins equally. At a width of 320 each
    // gets 96 points, starting at 16, 112 and 208. They overlap the name row on purpose of sharing
    // it, so visibility decides which set is seen.
    double third = (w - 2 * kInset) / 3;
    cancelButton_->setFrame({{kInset, titleY - 4}, {third, 36}});
    deleteButton_->setFrame({{kInset + third, titleY - 4}, {third, 36}});
    trimButton_->setFrame({{kInset + 2 * third, titleY - 4}, {third, 36}});
    trimButton_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Right);
    cancelButton_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
    // The progress bar may be absent. It sits 40 points further in on each side, so at a width of
    // 320 it runs from 56 to 264.
    if (progressBar_)
        progressBar_->setFrame({{kInset + 40, titleY + 12}, {w - 2 * kInset - 80, 4}});
    // The time label is placed relative to the waveform's frame, so this has to follow the frame
    // changes above.
    updateTimeDisplay();
}

void MQEditMemoViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    updateTimeDisplay();
}

void MQEditMemoViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Begins the editing period that viewDidDisappear closes with endEditing.
    controller_->prepareToBeginEditingWithReadyBlock(nullptr);
    if (controls_)
        controls_->setButtonFontForUISize(traitCollection().effectiveContentSizeCategory());
    updateCanPreviewOrCaptureOrTrim();
}

void MQEditMemoViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    mq_setScreenUpdatesDisabled(shared_from_this(), false);
    updateCanPreviewOrCaptureOrTrim();
    becomeFirstResponder();
}

void MQEditMemoViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    // Finalizing is requested only when the model has the recording and a composition exists.
    // endEditing follows in either case, without waiting for the finalizing to complete.
    if (savedRecording() && controller_->composition())
        controller_->finalizingComposedAssetWithCompletionHandler(nullptr);
    controller_->endEditing();
}

// Swaps in another composition controller while the screen stays up, then reconnects what depended
// on the old one: preview, capture session or waveform, and the memo's name and date. Null or the
// current controller changes nothing. newlyCreated_ keeps its earlier value.
void MQEditMemoViewController::replacePlaceholderViewCompositionControllerWithController(
    std::shared_ptr<MQSavedRecordingCompositionController> controller) {
    if (!controller || controller == controller_)
        return;
    controller_ = std::move(controller);
    auto preview = MQSavedRecordingPreviewController::sharedRecordingPreviewController();
    if (preview->AVState().isPreviewActive() && preview->compositionController() == controller_)
        waveform_->setActivePreviewController(preview);
    if (auto session = controller_->activeCaptureSession()) {
        // The observer is added before the session is handed over, as in didCreate.
        session->addCaptureSessionObserver(base::sharedFrom(this));
        setActiveCaptureSession(session);
    } else {
        // Without a capture the waveform is reloaded for the new composition, with the present
        // playback time passed along.
        reloadWaveform(waveform_->currentTime(), false);
    }
    reloadMemoAttributes();
}

void MQEditMemoViewController::setTitle(std::optional<std::string> title) {
    ui::ViewController::setTitle(std::move(title));
}

// --- Name, date, time --------------------------------------------------------------------

void MQEditMemoViewController::setRecordingNameText(const std::string& text) {
    loadViewIfNeeded();
    // An empty name is shown as the unnamed label. recordingNameText reads the label back, so it
    // returns that text too, not an empty string.
    nameLabel_->setText(text.empty() ? MQFrameworkString("UNNAMED_RECORDING_LABEL") : text);
    view()->setNeedsLayout();
}

std::string MQEditMemoViewController::recordingNameText() const {
    return nameLabel_ ? nameLabel_->text() : std::string();
}

void MQEditMemoViewController::setRecordingDateText(const std::string& text) {
    loadViewIfNeeded();
    dateLabel_->setText(text);
    view()->setNeedsLayout();
}

std::string MQEditMemoViewController::recordingDateText() const {
    return dateLabel_ ? dateLabel_->text() : std::string();
}

std::string MQEditMemoViewController::timeText() const {
    return timeLabel_ ? timeLabel_->text() : std::string();
}

void MQEditMemoViewController::setTimeDisplayType(int64_t type) {
    timeDisplayType_ = type;
    // The layout pass ends in updateTimeDisplay, which picks up the new type.
    if (isViewLoaded())
        view()->setNeedsLayout();
}

void MQEditMemoViewController::updateTimeDisplay() {
    if (!timeLabel_)
        return;
    // Type 2 shows the length of the selection, type 1 the playback position; other types give -1,
    // which is displayed as zero.
    double value = timeDisplayType_ == 2
                       ? MQTimeRangeDeltaWithUIPrecision(waveform_->selectedTimeRange())
                   : timeDisplayType_ == 1 ? waveform_->currentTime()
                                           : -1.0;
    double shown = static_cast<double>(MQPlaybackTimeHundredths(value)) / 100;
    if (value < 0)
        shown = -1;
    // The text is written only when the value in hundredths of a second differs from the last one
    // shown, because this method runs on every waveform time change and layout pass. The -1 is
    // kept apart from a real 0 in this comparison.
    if (shown != lastShownTime_) {
        lastShownTime_ = shown;
        timeLabel_->setText(MQPlaybackTimeString(std::max(0.0, shown)));
        ++timeWrites_;
    }
    auto size = timeLabel_->intrinsicContentSize();
    double width = std::ceil(size.width);
    auto waveformFrame = waveform_->view()->frame();
    // Centres the label under the time indicator, then keeps it inside the margins. With a
    // waveform 320 wide at x 0 and a label 80 wide, x stays within 16 to 224: an indicator at 160
    // gives 120, one at 10 would give -30 and gets 16.
    double x =
        std::round(waveform_->xForTime(waveform_->currentTime()) + waveformFrame.x() - width / 2);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. A label 300 wide would have an upper bound of 4, so 16 is used for both.
    x = std::clamp(x, waveformFrame.x() + kInset,
                   std::max(waveformFrame.x() + kInset, waveformFrame.maxX() - kInset - width));
    timeLabel_->setFrame({{x, waveformFrame.maxY() + 4}, {width, std::ceil(size.height)}});
}

void MQEditMemoViewController::fixDefaultTitleIfNeeded() {
    // An existing default is kept, so later calls cannot rename the memo. During a capture no
    // default is made up.
    if (!defaultTitle_.empty() || controller_->activeCaptureSession())
        return;
    defaultTitle_ = sharedModel()->nextRecordingDefaultLabelWithCustomTitleBase();
    defaultDate_ = base::Date::now();
}

void MQEditMemoViewController::reloadMemoAttributes() {
    if (!nameLabel_)
        return;
    auto recording = savedRecording();
    std::string title = recording ? recording->title() : defaultTitle_;
    auto date = recording ? recording->date() : defaultDate_;
    // A name typed before the recording existed wins over the stored and default titles. Once the
    // recording can be found, the name is written to it and saved, and the flag is cleared, so
    // from then on the title comes from the recording. Until then each reload shows the pending
    // name again.
    if (nameChangedBeforeCreation_) {
        title = pendingName_;
        if (recording) {
            recording->setTitle(title);
            sharedModel()->saveIfNecessary();
            nameChangedBeforeCreation_ = false;
        }
    }
    setRecordingDateText(date ? MQLocalizedRecordingDate(*date, true) : std::string(" "));
    setRecordingNameText(title);
}

void MQEditMemoViewController::modelDidChange(const std::shared_ptr<MQSavedRecording>& recording,
                                              uint64_t changeType) {
    // The model reports changes for every recording, so those for other memos are filtered out by
    // URI.
    auto uri = controller_->savedRecordingURI();
    if (!uri || uri->absoluteString() != recording->uri())
        return;
    // If the recording is deleted while its rename alert is open, the alert is closed and handled
    // as cancelled.
    if (alertContext_ && alertContext_->targetRecordingURI == recording->uri() &&
        changeType == static_cast<uint64_t>(MQSavedRecordingsModelChangeType::Deleted)) {
        // Moved out and cleared first, because cancelAction resets alertContext_ itself and would
        // otherwise destroy the closure that is running.
        auto context = std::move(*alertContext_);
        alertContext_.reset();
        if (auto alert = context.alert.lock())
            alert->dismissViewControllerAnimated(true, nullptr);
        if (context.cancelAction)
            context.cancelAction();
    }
    reloadMemoAttributes();
}

// --- Controls and state ----------------------------------------------------------------

int64_t MQEditMemoViewController::controlsConfiguration() const {
    // The view's own value is preferred once it exists; it can be 2 while the stored value is
    // still 0.
    return controls_ ? controls_->controlsConfiguration() : controlsConfiguration_;
}

void MQEditMemoViewController::setControlsConfiguration(int64_t configuration, bool animate) {
    if (configuration == controlsConfiguration_)
        return;
    // Kept even without a view, so that loadView can apply it later.
    controlsConfiguration_ = configuration;
    if (controls_)
        controls_->setControlsConfiguration(configuration, animate);
}

void MQEditMemoViewController::setControlsHidden(bool hidden) {
    loadViewIfNeeded();
    controls_->setHidden(hidden);
}

bool MQEditMemoViewController::controlsHidden() const {
    return !controls_ || controls_->isHidden();
}

void MQEditMemoViewController::setLayoutMetrics(std::shared_ptr<MQLayoutMetrics> metrics) {
    if (!metrics || (metrics_ && *metrics == *metrics_ && metrics == metrics_))
        return;
    metrics_ = std::move(metrics);
    if (isViewLoaded())
        view()->setNeedsLayout();
}

void MQEditMemoViewController::setCanEnableDoneButton(bool enabled) {
    canEnableDone_ = enabled;
    // A memo that already has a recording URI can be finished regardless of the flag; the flag
    // matters only before that.
    if (controls_)
        controls_->setCanEnableDoneButton(enabled || controller_->savedRecordingURI().has_value());
}

MQAVState MQEditMemoViewController::AVState() const {
    // An active capture session takes precedence over playback. The shared preview's state counts
    // only when it belongs to this composition; otherwise a default state is returned, so another
    // memo's playback is not reported here.
    if (auto session = controller_->activeCaptureSession())
        return session->AVState();
    auto preview = MQSavedRecordingPreviewController::sharedRecordingPreviewController();
    return preview->compositionController() == controller_ ? preview->AVState() : MQAVState{};
}

bool MQEditMemoViewController::isCapturing() const {
    auto session = controller_->activeCaptureSession();
    return session && session->AVState().isCaptureActive();
}

std::shared_ptr<MQWaveformDataSource> MQEditMemoViewController::activeWaveformDataSource() const {
    return waveform_->waveformDataSource();
}

void MQEditMemoViewController::setDismissOptions(MQEditMemoDismissOptions options) {
    // Ancestors are told only about real changes, after the new value is stored, so they can read
    // it from this controller.
    if (options == dismissOptions_)
        return;
    dismissOptions_ = options;
    MQAnnounceDismissOptionsChange(shared_from_this(), base::sharedFrom(this));
}

bool MQEditMemoViewController::isSaveRequiredBeforeDismissal() const {
    auto composition = controller_->composition();
    double duration = composition ? composition->composedDuration() : 0;
    // While capturing, the length comes from the session's destination rather than from the
    // composition.
    if (auto session = controller_->activeCaptureSession())
        duration = session->captureDestinationComposedDuration();
    // True for a new memo that has audio and still bears its default title: 4 recorded seconds
    // under that title need the question, while a renamed memo or one of 0 seconds does not.
    return duration > 0 && newlyCreated_ && recordingNameText() == defaultTitle_;
}

bool MQEditMemoViewController::canDismissForIdleEvent() const {
    // An unsaved new memo or a running capture keeps the screen open when the app is idle.
    if (isSaveRequiredBeforeDismissal())
        return false;
    return !isCapturing();
}

void MQEditMemoViewController::waveformViewControllerDataSourceDidChange(
    MQAVWaveformViewController&) {
    updateTimeDisplay();
}

void MQEditMemoViewController::waveformViewControllerTimesDidChange(MQAVWaveformViewController&) {
    updateTimeDisplay();
}

void MQEditMemoViewController::waveformViewControllerStateDidChange(
    MQAVWaveformViewController& waveform) {
    auto state = waveform.AVState();
    // Once a capture has been active or preparing, this stays true after it stops, so the dismiss
    // options remain 0 for the rest of the screen's life unless set elsewhere.
    capturedWhileVisible_ = capturedWhileVisible_ || state.isCaptureActive() ||
                            state.captureState == MQAVCaptureStatePreparing;
    if (controls_) {
        controls_->setAVState(state);
        // While a selection is being edited, the controls and the dismiss options are left alone;
        // state changes must not switch them under the user.
        if (!selecting_)
            setControlsConfiguration(state.isCaptureActive() ? 3 : 2);
    }
    updateCanPreviewOrCaptureOrTrim();
    if (!selecting_)
        setDismissOptions(capturedWhileVisible_ ? 0 : MQEditMemoDismissOptionsAll);
}

// --- Dismissal and alerts ----------------------------------------------------------------

void MQEditMemoViewController::controlsViewDidChooseDone(MQControlsView&) {
    // Marks the commit as the user's own. Without this flag commitEditing dismisses even a new
    // memo without the save question.
    editingFinished_ = true;
    commitEditing();
}

void MQEditMemoViewController::commitEditing() {
    // A second tap on Done while the first is still ending the capture or showing an alert is
    // ignored. dismiss clears the flag if the delegate does not take the dismissal.
    if (commitHandled_)
        return;
    commitHandled_ = true;
    std::weak_ptr<MQEditMemoViewController> weak = base::sharedFrom(this);
    finishCaptureSession(base::weakBlock(weak, [](const auto& self) {
        if (!self->newlyCreated_ || !self->editingFinished_) {
            self->dismiss();
            return;
        }
        // Read after the capture has been finished, so that the length includes the take that was
        // just ended.
        auto composition = self->controller_->composition();
        if (!composition || composition->composedDuration() == 0) {
            // Nothing was recorded: the empty memo leaves no row behind.
            if (self->controller_->savedRecording())
                self->controller_->deleteCompositionFromFileSystemAndDatabase();
            self->dismiss();
            return;
        }
        std::weak_ptr<MQEditMemoViewController> again = self;
        // This calls finishCaptureSession a second time; the end-sound flag is already cleared by
        // then, so with no session active it goes straight on to the save alert.
        self->prepareToDismissWithDismissHandler([again](bool) {
            if (auto screen = again.lock())
                screen->dismiss();
        });
    }));
}

// Brings any recording to its end before the completion goes on. An active session is ended with
// the completion handed to it; otherwise an end sound still owed is played first; otherwise the
// completion runs at once, before this method returns.
void MQEditMemoViewController::finishCaptureSession(std::function<void()> completion) {
    bool playEndSound = shouldPlayEndSound_;
    // Cleared before either path starts, so the sound is owed once even if this method is entered
    // again.
    shouldPlayEndSound_ = false;
    if (controller_->activeCaptureSession()) {
        endCaptureSession(true, std::move(completion));
        return;
    }
    // The take ended earlier without its chime (to start another): the chime comes now.
    if (playEndSound) {
        MQCaptureSession::playCaptureDidFinishSoundEffectWithCompletionBlock(std::move(completion));
        return;
    }
    if (completion)
        completion();
}

void MQEditMemoViewController::prepareToDismissWithDismissHandler(
    std::function<void(bool)> handler) {
    // An unfinished trim is dropped first, so the save question concerns the memo without it.
    cancelTrim();
    std::weak_ptr<MQEditMemoViewController> weak = base::sharedFrom(this);
    finishCaptureSession([weak, handler] {
        auto self = weak.lock();
        if (!self) {
            // The handler is called even if the screen has gone, so a caller waiting to continue
            // is not left hanging.
            if (handler)
                handler(true);
            return;
        }
        self->showSaveAlert([handler] {
            if (handler)
                handler(true);
        });
    });
}

void MQEditMemoViewController::dismiss() {
    auto d = delegate();
    // Without a delegate, or when it returns false, the screen stays, and clearing commitHandled_
    // lets Done work again.
    bool taken = d && d->editMemoViewControllerDidFinish(*this);
    if (!taken)
        commitHandled_ = false;
}

void MQEditMemoViewController::showSaveAlert(std::function<void()> completion) {
    // With nothing to ask, the completion runs at once, so callers need not check first.
    if (!isSaveRequiredBeforeDismissal()) {
        if (completion)
            completion();
        return;
    }
    pausePreviewing();
    std::weak_ptr<MQEditMemoViewController> weak = base::sharedFrom(this);
    // Reuses the rename alert with its own titles. The empty message is passed on purpose, since a
    // missing one would be replaced by the default text.
    showRenameAlert(MQFrameworkString("SAVE_MEMO_ALERT_TITLE"), std::string(),
                    MQFrameworkString("SAVE"), MQFrameworkString("DELETE"),
                    [weak, completion](bool confirmed) {
                        auto self = weak.lock();
                        if (!self)
                            return;
                        if (confirmed) {
                            if (completion)
                                completion();
                        } else {
                            // The alert's cancel button is labelled as delete here, so declining
                            // leads to a second question instead of deleting directly.
                            self->showDeleteQuestion(completion);
                        }
                    });
}

void MQEditMemoViewController::showDeleteQuestion(std::function<void()> completion) {
    std::string name = recordingNameText();
    std::string message =
        name.empty()
            ? MQFrameworkString("DELETE_MEMO_CONFIRMATION_ALERT_QUESTION_NO_LABEL")
            : base::format(MQFrameworkString("DELETE_MEMO_CONFIRMATION_ALERT_QUESTION_FORMAT"),
                           name);
    auto alert = ui::AlertController::alertControllerWithTitle(
        MQFrameworkString("DELETE_MEMO_CONFIRMATION_ALERT_TITLE"), message,
        ui::AlertControllerStyle::Alert);
    std::weak_ptr<MQEditMemoViewController> weak = base::sharedFrom(this);
    // Held strongly, so the deletion goes ahead even if this screen is released while the alert is
    // open.
    auto controller = controller_;
    alert->addAction(ui::AlertAction::actionWithTitle(
        MQFrameworkString("DELETE"), ui::AlertActionStyle::Destructive,
        [controller, completion](ui::AlertAction&) {
            // The row and the folder go before the screen does.
            controller->deleteCompositionFromFileSystemAndDatabase();
            if (completion)
                completion();
        }));
    alert->addAction(
        ui::AlertAction::actionWithTitle(MQFrameworkString("CANCEL"), ui::AlertActionStyle::Cancel,
                                         [weak, completion](ui::AlertAction&) {
                                             // Cancelling returns to the save alert, so the user
                                             // still has to choose. It is presented in a later
                                             // turn of the main queue, not from within the handler
                                             // of the alert that is closing.
                                             base::DispatchQueue::main()->async([weak, completion] {
                                                 if (auto self = weak.lock())
                                                     self->showSaveAlert(completion);
                                             });
                                         }));
    presentViewController(alert, true);
}

void MQEditMemoViewController::editRecordingName() {
    // Without titles of its own the alert falls back to the default texts, and with no completion
    // the rename has no further effect on dismissal.
    showRenameAlert(std::nullopt, std::nullopt, MQFrameworkString("OK"),
                    MQFrameworkString("CANCEL"), nullptr);
}

// Shows a name field with two buttons and reports true for confirmed or false for cancelled. A
// missing title or message gets a default; an empty string is kept as given. Both outcomes are
// stored as closures in alertContext_, so the buttons, the Return key and a deletion in the model
// can all trigger them.
void MQEditMemoViewController::showRenameAlert(std::optional<std::string> title,
                                               std::optional<std::string> message,
                                               const std::string& confirmationTitle,
                                               const std::string& cancelTitle,
                                               std::function<void(bool)> completion) {
    if (alertContext_)
        return;  // one rename alert at a time
    auto recording = savedRecording();
    // A memo created on this screen keeps the wording for new recordings even after it has been
    // stored.
    bool isNew = !recording || newlyCreated_;
    if (!message)
        message = MQFrameworkString(isNew ? "EDIT_NAME_OF_NEW_RECORDING_ALERT_MESSAGE"
                                          : "EDIT_NAME_OF_RECORDING_ALERT_MESSAGE");
    if (!title)
        title = MQFrameworkString(isNew ? "EDIT_NAME_OF_NEW_RECORDING_ALERT_TITLE"
                                        : "EDIT_NAME_OF_RECORDING_ALERT_TITLE");
    alertContext_ = AlertContext{};
    // The target is fixed when the alert opens, so the confirmed name goes to that recording even
    // if the controller is replaced meanwhile.
    if (recording)
        alertContext_->targetRecordingURI = recording->uri();
    std::weak_ptr<MQEditMemoViewController> weak = base::sharedFrom(this);
    alertContext_->cancelAction = [weak, completion] {
        auto self = weak.lock();
        if (self)
            self->alertContext_.reset();
        // Cancelling reports back even if the screen is gone, whereas confirming needs the screen
        // to read the text and stops without it.
        if (completion)
            completion(false);
    };
    alertContext_->confirmationAction = [weak, completion] {
        auto self = weak.lock();
        if (!self)
            return;
        std::string text;
        if (self->alertContext_) {
            if (auto field = self->alertContext_->textField.lock())
                text = field->text();
        }
        // An empty field leaves the name as it was but still counts as confirmed.
        if (!text.empty()) {
            auto target =
                self->alertContext_ ? self->alertContext_->targetRecordingURI : std::nullopt;
            auto found = target ? sharedModel()->recordingWithURIRepresentation(*target) : nullptr;
            if (found) {
                found->setTitle(text);
                sharedModel()->saveIfNecessary();
                self->reloadMemoAttributes();
            } else {
                // With no recording to write to, the name is kept for reloadMemoAttributes to
                // store later and is shown right away.
                self->nameChangedBeforeCreation_ = true;
                self->pendingName_ = text;
                self->setRecordingNameText(text);
            }
        }
        // Cleared before the completion runs, because showRenameAlert refuses to open while a
        // context is set.
        self->alertContext_.reset();
        if (completion)
            completion(true);
    };
    auto alert = ui::AlertController::alertControllerWithTitle(title, message,
                                                               ui::AlertControllerStyle::Alert);
    std::string current = recordingNameText();
    alert->addTextFieldWithConfigurationHandler([weak, current](ui::TextField& field) {
        field.setText(current);
        // The old name is also the placeholder, so it stays readable after the field has been
        // emptied.
        field.setPlaceholder(current);
        field.setAutocapitalizationType(ui::TextAutocapitalizationType::Words);
        // As the field's delegate this controller handles the first backspace and the Return key.
        if (auto self = weak.lock())
            field.setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
    });
    // The field exists only after the handler above has been added, so front() must not move
    // before it. The context refers to field and alert weakly and does not keep them alive.
    alertContext_->textField = alert->textFields().front();
    alertContext_->alert = alert;
    alert->addAction(ui::AlertAction::actionWithTitle(
        cancelTitle, ui::AlertActionStyle::Cancel, [weak](ui::AlertAction&) {
            auto self = weak.lock();
            if (!self || !self->alertContext_)
                return;
            // A copy: the action clears the
            // context that holds it.
            auto action = self->alertContext_->cancelAction;
            action();
        }));
    alert->addAction(ui::AlertAction::actionWithTitle(
        confirmationTitle, ui::AlertActionStyle::Default, [weak](ui::AlertAction&) {
            auto self = weak.lock();
            if (!self || !self->alertContext_)
                return;
            auto action = self->alertContext_->confirmationAction;
            action();
        }));
    presentViewController(alert, true);
    // Copied out of the context, which may already be reset when the delay of 0.1 seconds ends.
    std::weak_ptr<ui::TextField> field = alertContext_->textField;
    base::DispatchQueue::main()->asyncAfter(0.1, [field] {
        if (auto f = field.lock())
            f->becomeFirstResponder();
    });
}

bool MQEditMemoViewController::textFieldShouldChangeCharactersInRange(
    ui::TextField& textField,
    base::Range range,
    const std::string& replacement) {
    // Fields other than the open alert's keep their normal editing.
    if (!alertContext_ || alertContext_->textField.lock().get() != &textField)
        return true;
    bool first = !alertContext_->keyboardInputHandled;
    // Set on any first edit, so after typing one letter a backspace removes just one letter again.
    alertContext_->keyboardInputHandled = true;
    // Counted in UTF-16 units to match the range, not in bytes: "Café" is 4 units but 5 bytes in
    // UTF-8. For "Memo 12" the length is 7, and a first backspace arrives as location 6, length 1,
    // with an empty replacement.
    int64_t length = base::utf16Length(textField.text());
    // One backspace over the prefilled name clears it all, not just its last letter.
    if (first && length > 0 && replacement.empty() && range.length == 1 &&
        static_cast<int64_t>(range.location) == length - 1) {
        textField.setText("");
        // The field has already been emptied, so the requested edit is refused; applying it as
        // well would act on text that no longer exists.
        return false;
    }
    return true;
}

bool MQEditMemoViewController::textFieldShouldReturn(ui::TextField& textField) {
    if (!alertContext_ || alertContext_->textField.lock().get() != &textField)
        return true;
    // Return confirms like the default button, but the alert has to be dismissed by hand. The
    // context is copied because confirmationAction resets the member while it runs.
    auto context = *alertContext_;
    if (auto alert = context.alert.lock())
        alert->dismissViewControllerAnimated(true, nullptr);
    if (context.confirmationAction)
        context.confirmationAction();
    alertContext_.reset();
    return false;
}

void MQEditMemoViewController::countUsage(const std::string& name) {
    // A failed count is logged and goes no further, so usage counting cannot interrupt editing.
    if (auto error = base::UsageCounters::standard().add(name))
        MQLog(MQLogCategory::Default, MQLogLevelError, "MQEditMemoViewController",
              "cannot count " + name + ": " + error->localizedDescription());
}
