/*
 * Drives the recording screen from one capture session, taken at construction and kept for the
 * screen's life. didCreate builds the waveform and list controllers and starts observing the
 * session; loadView then makes the labels, buttons and controls around their views. Session
 * callbacks run through updateInterfaceForCaptureSession, which rewrites the time, moves the time
 * label with the waveform's current-time line and passes a changed AVState to the observer. Pause
 * and resume go to the session, while the other buttons end in requestUnlock. Once the session has
 * finished, terminated_ turns the record button into an unlock request as well.
 */
#include "MQLockScreenViewController.h"

#include <cmath>

#include "MQLockScreenTableViewController.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "recordings/MQAppSceneService.h"
#include "recordings/MQAudioRouteBarButtonItem.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQFrameworkImage.h"
#include "recordings/MQFrameworkString.h"
#include "recordings/MQLocalizedRecordingDate.h"
#include "recordings/MQLog.h"
#include "recordings/MQPlaybackTime.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQTimeRange.h"
#include "recordings/MQUIConfiguration.h"
#include "recordings/MQViewControllerAdditions.h"
#include "ui/controls/Button.h"
#include "ui/controls/NavigationItem.h"
#include "ui/text/Label.h"
#include "ui/views/View.h"

namespace {

constexpr const char* kLogFile = "MQLockScreenViewController";
constexpr double kInset = 16;
constexpr double kWaveformHeight = 222;
constexpr double kTopToWaveform = 12;
constexpr double kTrimButtonSide = 44;
constexpr double kDisabledTrimAlpha = 0.85;

// The screen's view: lays its children out on every pass.
class LockScreenView final : public ui::View {
  public:
    std::string className() const override { return "MQLockScreenView"; }
    std::function<void()> onLayout;
    void layoutSubviews() override {
        ui::View::layoutSubviews();
        if (onLayout)
            onLayout();
    }
};

}  // namespace

// A session without a waveform data source counts as none, since didCreate hands that source
// straight to the waveform controller. Callers must be ready for a null result.
std::shared_ptr<MQLockScreenViewController> MQLockScreenViewController::create() {
    auto session = MQCaptureInputDevice::sharedCaptureDevice()->activeCaptureSession();
    if (!session || !session->captureWaveformDataSource()) {
        MQLog(MQLogCategory::LockScreen, MQLogLevelError, kLogFile,
              "ERROR: no actively recording memo");
        return nullptr;
    }
    return base::make<MQLockScreenViewController>(session);
}

MQLockScreenViewController::MQLockScreenViewController(std::shared_ptr<MQCaptureSession> session)
    : session_(std::move(session)), configuration_(MQUIConfiguration::defaultConfiguration()) {}

MQLockScreenViewController::~MQLockScreenViewController() = default;

// Needs a non-null session_, which create() has checked. AVState_ is seeded directly instead of
// through setAVState, so the starting state is not reported as a change.
void MQLockScreenViewController::didCreate() {
    ui::ViewController::didCreate();
    AVState_ = session_->AVState();
    waveform_ = base::make<MQAVWaveformViewController>(
        session_->captureWaveformDataSource(),
        base::sharedFrom<MQAVWaveformViewControllerDelegate>(this));
    waveform_->setClipsTimeMarkersToDuration(false);
    waveform_->setActiveCaptureSession(session_);
    // A short take would sit at the left edge; the window starts a little before it.
    if (session_->captureDestinationComposedDuration() < ShortSessionDuration) {
        // The window moves but keeps its length: one of 8 seconds would run from -0.4 to 7.6,
        // leaving 0.4 seconds of empty space before the take begins.
        double length = MQTimeRangeDeltaWithUIPrecision(waveform_->visibleTimeRange());
        waveform_->setVisibleTimeRange(
            MQTimeRangeMake(-ShortSessionOffset, length - ShortSessionOffset));
        waveform_->setAutocenterCurrentTimeIndicatorAlways(false);
    }
    addChildViewController(waveform_);
    list_ = base::make<MQLockScreenTableViewController>(ui::TableViewStyle::Plain);
    list_->setCaptureSession(session_);
    addChildViewController(list_);
    navigationItem()->setTitle(MQFrameworkString("EDIT_MEMO_SCREEN_DEFAULT_NAVIGATION_TITLE"));
    navigationItem()->setRightBarButtonItem(MQAudioRouteBarButtonItem::newAudioRouteItem());
    // Registered last, so that a callback finds waveform_ and list_ in place; the duration
    // callback uses list_ without a check.
    session_->addCaptureSessionObserver(base::sharedFrom<MQCaptureSessionObserver>(this));
}

void MQLockScreenViewController::loadView() {
    auto view = base::make<LockScreenView>();
    view->setBackgroundColor(configuration_->backgroundColor);
    view->setTintColor(MQAppStandardInteractionTintColor());
    std::weak_ptr<MQLockScreenViewController> weak = base::sharedFrom(this);
    // The controller owns this view and the view owns the closure, so a strong capture here would
    // keep both alive for good.
    view->onLayout = base::weakBlock(weak, [](const auto& self) { self->viewDidLayoutSubviews(); });
    setView(view);

    timeLabel_ = base::make<ui::Label>();
    timeLabel_->setFont(gfx::Font::monospacedDigitSystemFont(
        gfx::Font::preferredSize(gfx::TextStyle::Title1, gfx::ContentSizeCategory::Large)));
    timeLabel_->setTextAlignment(ui::TextAlignment::Center);

    controls_ = base::make<MQControlsView>();
    controls_->setControlsConfiguration(2);
    controls_->setDelegate(base::sharedFrom<MQControlsViewDelegate>(this));
    controls_->setCanEnablePreviewButton(true);
    controls_->setCanEnableCaptureButton(true);
    controls_->setCanEnableDoneButton(true);
    controls_->setAVState(waveform_->AVState());

    nameLabel_ = base::make<ui::Label>();
    nameLabel_->setText(" ");
    nameLabel_->setFont(gfx::Font::preferred(gfx::TextStyle::Headline));
    nameLabel_->setTextColor(gfx::Color::white());
    dateLabel_ = base::make<ui::Label>();
    dateLabel_->setText(" ");
    dateLabel_->setFont(gfx::Font::preferred(gfx::TextStyle::Subheadline));
    dateLabel_->setTextColor(gfx::Color::white());

    trimButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    trimButton_->setImage(MQFrameworkImage("trim"), ui::ControlStateNormal);
    trimButton_->setTintColor(gfx::Color::white());
    trimButton_->setAccessibilityLabel(MQFrameworkString("EDIT_MODE_BUTTON_LABEL"));
    trimButton_->addTarget(
        base::weakBlock(weak, [](const auto& self, ui::Control&) { self->requestUnlock(); }),
        ui::ControlEventTouchUpInside);
    // The starting value comes from the capture state; after this the record and pause handlers
    // switch the button.
    setTrimButtonEnabled(!AVState_.isCaptureActiveOrPreparing());

    auto waveformView = waveform_->view();
    // The waveform is for looking at here: it gets no touches, so it cannot be dragged to another
    // time.
    waveformView->setUserInteractionEnabled(false);
    view->addSubview(waveformView);
    for (const auto& subview : std::vector<std::shared_ptr<ui::View>>{
             timeLabel_, nameLabel_, dateLabel_, trimButton_, controls_})
        view->addSubview(subview);
    view->addSubview(list_->view());
    // Both calls check isViewLoaded and then use the labels and controls, so they must follow
    // setView and the creation of those views.
    applyUIConfiguration();
    updateInterfaceForCaptureSession();
}

// Stacks the parts from the top down, each placed from the one above. With a width of 390, a top
// inset of 47 and a time label 34 high, the waveform covers 59 to 281, the name starts at 281 + 34
// + 20 = 335 and the trim button sits at x = 330. The name is 304 wide and ends at 320, ten points
// short of the button.
void MQLockScreenViewController::viewDidLayoutSubviews() {
    if (!isViewLoaded() || !controls_)
        return;
    auto b = view()->bounds();
    double w = b.width();
    double top = view()->safeAreaInsets().top + kTopToWaveform;
    waveform_->view()->setFrame({{0, top}, {w, kWaveformHeight}});
    double below = top + kWaveformHeight;
    auto timeSize = timeLabel_->intrinsicContentSize();
    double timeHeight = std::ceil(timeSize.height);
    double titleY = below + timeHeight + 20;
    trimButton_->setFrame(
        {{w - kInset - kTrimButtonSide, titleY - 6}, {kTrimButtonSide, kTrimButtonSide}});
    // The name, the date and the gaps below them grow with the text size.
    const auto category = traitCollection().effectiveContentSizeCategory();
    auto headline = [&](double v) {
        return std::ceil(gfx::Font::scaledValue(gfx::TextStyle::Headline, v, category));
    };
    auto subheadline = [&](double v) {
        return std::ceil(gfx::Font::scaledValue(gfx::TextStyle::Subheadline, v, category));
    };
    nameLabel_->setFrame({{kInset, titleY}, {w - 2 * kInset - kTrimButtonSide - 10, headline(24)}});
    // At the unscaled size the name is 24 high and the date starts 26 below the name's top, a gap
    // of 2. The date is 20 high with 30 down to the controls, a gap of 10.
    const double dateY = titleY + headline(26);
    dateLabel_->setFrame({{kInset, dateY}, {w - 2 * kInset, subheadline(20)}});
    double controlsTop = dateY + subheadline(30);
    double controlsHeight = controls_->sizeThatFits({w, 0}).height;
    controls_->setFrame({{0, controlsTop}, {w, controlsHeight}});
    double listTop = controlsTop + controlsHeight;
    // The list gets the height that is left. The clamp gives it zero instead of a negative height
    // when large text pushes the controls past the bottom edge.
    list_->view()->setFrame({{0, listTop}, {w, std::max(0.0, b.height() - listTop)}});
    // Comes last because the time label is placed from the waveform's new frame.
    updateForChangedAVTimes();
}

void MQLockScreenViewController::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    ui::ViewController::traitCollectionDidChange(previous);
    if (!isViewLoaded())
        return;
    // A missing previous collection counts as a change. The text size matters because
    // viewDidLayoutSubviews scales the name and date rows by it.
    if (!previous || previous->preferredContentSizeCategory() !=
                         traitCollection().preferredContentSizeCategory())
        view()->setNeedsLayout();
}

void MQLockScreenViewController::applyUIConfiguration() {
    if (!isViewLoaded())
        return;
    view()->setBackgroundColor(configuration_->backgroundColor);
    controls_->setBackgroundColor(configuration_->backgroundColor);
    timeLabel_->setTextColor(configuration_->playbackPositionTimeColor);
}

void MQLockScreenViewController::setUIConfiguration(
    std::shared_ptr<MQUIConfiguration> configuration) {
    // A null or unchanged configuration is ignored. Before loadView the new one is just stored,
    // and loadView applies its colours later.
    if (!configuration || configuration == configuration_)
        return;
    configuration_ = std::move(configuration);
    if (timeLabel_)
        timeLabel_->setTextColor(configuration_->playbackPositionTimeColor);
}

// --- Appearing and live updates -------------------------------------------------------------

void MQLockScreenViewController::viewWillAppear(bool animated) {
    // Catches a state change that came after didCreate and before any session callback, so the
    // observer is up to date when the screen shows.
    setAVState(session_->AVState());
    ui::ViewController::viewWillAppear(animated);
}

void MQLockScreenViewController::viewDidAppear(bool animated) {
    reloadRecordingAttributes();
    updateInterfaceForCaptureSession();
    ui::ViewController::viewDidAppear(animated);
}

void MQLockScreenViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
}

void MQLockScreenViewController::reloadRecordingAttributes() {
    auto recording = MQLockScreenTableViewController::recordingOfSession(*session_);
    // Without a recording the labels keep their text, which is the blank from loadView until a
    // first success. A missing date leaves the date label alone in the same way.
    if (!recording || !nameLabel_)
        return;
    nameLabel_->setText(recording->titleDisallowingEmptyString());
    if (recording->date())
        dateLabel_->setText(MQLocalizedRecordingDateWithOptions(*recording->date(), 2));
}

void MQLockScreenViewController::updateInterfaceForCaptureSession() {
    // The labels wait while screen updates are disabled or no view is loaded. The state is still
    // forwarded below, so the observer does not depend on the screen being drawn.
    if (!mq_screenUpdatesDisabled(*this) && isViewLoaded()) {
        setTimeDisplayTextWithTimeValue(session_->captureDestinationComposedDuration());
        updateForChangedAVTimes();
    }
    setAVState(session_->AVState());
}

void MQLockScreenViewController::setTimeDisplayTextWithTimeValue(double seconds) {
    // 12.341 and 12.349 both become 12.34, so the second call writes nothing. timeValue_ starts at
    // -1, which lets a first value of 0 through. The label must exist, so the view has to be
    // loaded.
    double t = std::floor(seconds * 100) / 100;
    if (t == timeValue_)
        return;
    timeValue_ = t;
    timeLabel_->setText(MQPlaybackTimeString(std::max(0.0, t)));
    ++timeWrites_;
}

void MQLockScreenViewController::updateForChangedAVTimes() {
    if (!timeLabel_)
        return;
    auto size = timeLabel_->intrinsicContentSize();
    double width = std::ceil(size.width);
    auto waveformFrame = waveform_->view()->frame();
    // Centred under the current-time line, never past the waveform's inset.
    double x = std::nearbyint(waveform_->xForTime(waveform_->currentTime()) + waveformFrame.x() -
                              width * 0.5);
    // With the line at x = 100 and a label 90 wide the label starts at 55. With the line at 20 it
    // would start at -25 and is held at the inset of 16.
    x = std::max(x, waveformFrame.x() + kInset);
    timeLabel_->setFrame({{x, waveformFrame.maxY() + 4}, {width, std::ceil(size.height)}});
}

void MQLockScreenViewController::setAVState(const MQAVState& state) {
    // Nearly every session callback ends here, so this check is what keeps the observer from
    // hearing the same state again and again.
    if (state == AVState_)
        return;
    AVState_ = state;
    if (AVStateObserver_)
        AVStateObserver_(AVState_);
}

// --- Capture --------------------------------------------------------------------------------

void MQLockScreenViewController::captureSessionDestinationFragmentDurationDidChange(
    MQCaptureSession& session,
    double) {
    // The duration argument is ignored: the time shown is the composed duration read from the
    // session, not the length of the fragment.
    updateInterfaceForCaptureSession();
    list_->updateRecordingCellDurationForCaptureSession(session);
}

void MQLockScreenViewController::captureSessionRateDidChange(MQCaptureSession&, float) {
    updateInterfaceForCaptureSession();
}

void MQLockScreenViewController::captureSessionDidFinish(MQCaptureSession& session, bool) {
    updateInterfaceForCaptureSession();
    // The controls get the final state here because updateInterfaceForCaptureSession does not
    // touch them. They are null if the view was never loaded.
    if (controls_)
        controls_->setAVState(session.AVState());
    terminated_ = true;
}

// --- User actions ---------------------------------------------------------------------------

void MQLockScreenViewController::controlsViewDidChooseStartRecording(MQControlsView& view) {
    // A finished session cannot be resumed from here. The controls are put back to the last known
    // state and the app is asked for instead.
    if (terminated_) {
        view.setAVState(AVState_);
        requestUnlock();
        return;
    }
    session_->resumeCapturing();
    setTrimButtonEnabled(false);
    updateInterfaceForCaptureSession();
}

void MQLockScreenViewController::controlsViewDidChoosePauseRecording(MQControlsView&) {
    session_->pauseCapturing();
    setTrimButtonEnabled(true);
    updateInterfaceForCaptureSession();
}

void MQLockScreenViewController::controlsViewDidChooseStartPlaying(MQControlsView&) {
    requestUnlock();
}

void MQLockScreenViewController::controlsViewDidChoosePausePlaying(MQControlsView&) {
    requestUnlock();
}

void MQLockScreenViewController::controlsViewDidChooseDone(MQControlsView&) {
    requestUnlock();
}

void MQLockScreenViewController::setTrimButtonEnabled(bool enabled) {
    // Does nothing before loadView, which sets the button from AVState_ once it has been made.
    if (!trimButton_)
        return;
    trimButton_->setAlpha(enabled ? 1.0 : kDisabledTrimAlpha);
    trimButton_->setEnabled(enabled);
}

void MQLockScreenViewController::requestUnlock() {
    // Without a scene service the request is dropped silently and the screen stays as it is.
    if (auto service = MQAppSceneService::create())
        service->openApplication(AppBundleIdentifier, true);
}
