/*
 * Ties the application's life cycle to the window, the audio routes and the running recording.
 * Launch builds the interface and registers observers; after that, a change of the active capture
 * session leads to beginLockScreenCaptureSession, which observes the session, takes the status-bar
 * claim and starts a background task. The session's finish callback undoes all three through
 * endLockScreenCaptureSession. Activation and backgrounding share isActive_ and the stored suspend
 * time, which decide whether route assertions may be added and whether the interface starts over.
 * Callbacks that can outlive a call hold the delegate or the root controller weakly.
 */
#include "RecorderAppDelegate.h"

#include <unistd.h>

#include <cctype>
#include <numbers>

#include "Controllers/MQCurrentRecordingService.h"
#include "MQAlertAdditions.h"
#include "MQStatusBarStyleOverrideAssertion.h"
#include "ViewControllers/MQEditMemoViewController.h"
#include "ViewControllers/MQHorizontalRootViewController.h"
#include "ViewControllers/MQLockScreenViewController.h"
#include "Views/MQAutolayoutDebugging.h"
#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "base/UsageCounters.h"
#include "base/UserDefaults.h"
#include "recordings/MQApplicationMain.h"
#include "recordings/MQAudioSessionRoutingAssertion.h"
#include "recordings/MQAudioSessionRoutingController.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQDebugRecordingController.h"
#include "recordings/MQFrameworkString.h"
#include "recordings/MQLocalizedRecordingDuration.h"
#include "recordings/MQLog.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQSavedRecordingCompositionController.h"
#include "recordings/MQSavedRecordingPreviewController.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "recordings/MQTestSettings.h"
#include "recordings/MQUIConfiguration.h"
#include "recordings/MQViewAdditions.h"
#include "recordings/MQWaveformDataSource.h"
#include "ui/app/Application.h"
#include "ui/controllers/AlertController.h"
#include "ui/controls/NavigationBar.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"
#include "ui/views/WindowSecurity.h"

namespace {

// A failed count is logged and dropped, so the action being counted carries on regardless.
void countUsage(const std::string& name) {
    if (auto error = base::UsageCounters::standard().add(name))
        MQLog(MQLogCategory::Default, MQLogLevelError, "RecorderAppDelegate",
              "cannot count " + name + ": " + error->localizedDescription());
}

constexpr const char* kLogFile = "RecorderAppDelegate";

void logInfo(const std::string& message) {
    MQLog(MQLogCategory::Default, MQLogLevelInfo, kLogFile, message);
}

void logWarning(const std::string& message) {
    MQLog(MQLogCategory::Default, MQLogLevelWarning, kLogFile, message);
}

// The model is the one bound to the main queue, which is why captureSessionDidFinish and
// handleDidFailCaptureSession queue their model work there instead of doing it inside the
// session's callback.
std::shared_ptr<MQSavedRecordingsModel> sharedModel() {
    return MQSavedRecordingsModel::sharedModelForQueue(base::DispatchQueue::main());
}

// Asks the device afresh on each call, so callers see the session of this moment; null means that
// no capture session is active.
std::shared_ptr<MQCaptureSession> activeSession() {
    return MQCaptureInputDevice::sharedCaptureDevice()->activeCaptureSession();
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast matters: std::tolower is undefined for a negative char, which a non-ASCII byte
        // would be where char is signed.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The window of a secure screen: content that may show while the device is locked.
class MQSecureWindow final : public ui::Window, public ui::SecureWindowClass {
  public:
    using ui::Window::Window;
    std::string className() const override { return "MQSecureWindow"; }
    bool isSecure() const override { return true; }
};

}  // namespace

RecorderAppDelegate::RecorderAppDelegate() = default;

RecorderAppDelegate::~RecorderAppDelegate() {
    // Weak pointers to this object have already expired here, so the claim's invalidation handler
    // has no delegate to call back. The member is emptied first and the claim ended through the
    // local.
    if (auto assertion = std::move(statusBarAssertion_))
        assertion->invalidate();
    observers_.clear();
    if (navigation_)
        navigation_->setDelegate({});
}

std::shared_ptr<RecorderAppDelegate> RecorderAppDelegate::self() {
    // Needs the delegate to be owned by a shared_ptr already, so it cannot serve in the
    // constructor; the weak pointers and the observers are therefore set up at launch.
    return base::sharedFrom(this);
}

std::shared_ptr<MQWaveformDataSource> RecorderAppDelegate::presentedWaveformDataSource() const {
    return root_ ? root_->presentedWaveformDataSource() : nullptr;
}

// --- Launch -------------------------------------------------------------------------------

bool RecorderAppDelegate::didFinishLaunching(ui::Application&, const ui::LaunchOptions&) {
    mq_setAutolayoutDebuggingPass(&mq_runAutolayoutDebuggingPass);
    mq_beginDebuggingAutolayout();
    // Launch goes on without the service: a failed start leaves currentRecordingService_ null and
    // is only logged.
    if (auto service = MQCurrentRecordingService::start())
        currentRecordingService_ = std::move(*service);
    else
        MQLog(MQLogCategory::LockScreen, MQLogLevelWarning, kLogFile,
              "no lock-screen service: " + service.error().localizedDescription());
    // The blocks below capture this weak pointer, not a shared one, so registering them does not
    // keep the delegate alive.
    std::weak_ptr<RecorderAppDelegate> weak = self();
    auto& center = base::NotificationCenter::defaultCenter();
    auto main = base::DispatchQueue::main();
    observers_.push_back(center.addObserver(
        MQCaptureInputDevice::CaptureSessionDidChangeNotification, nullptr, main,
        base::weakBlock(
            weak, [](const auto& d, const base::Notification&) { d->captureSessionDidChange(); })));
    observers_.push_back(center.addObserver(
        MQSavedRecordingsModel::DidFailToCreateDatabaseNotification, nullptr, main,
        base::weakBlock(
            weak, [](const auto& d, const base::Notification&) { d->failedToCreateDatabase(); })));
    observers_.push_back(center.addObserver(
        MQAudioSessionRoutingController::WillActivateAudioSessionNotification, nullptr, main,
        [weak](const base::Notification&) {
            // Outside the foreground no assertion is added, since didEnterBackground has just
            // removed it. isActive_ is also false during launch, before the two assertions below
            // exist.
            auto d = weak.lock();
            if (d && d->isActive_)
                MQAudioSessionRoutingController::sharedRouteController()->addRouteAssertion(
                    d->foregroundRouteActiveSession_);
        }));

    foregroundRoute_ = MQAudioSessionRoutingAssertion::newForegroundAppAssertion();
    foregroundRouteActiveSession_ =
        MQAudioSessionRoutingAssertion::newForegroundAppAssertionRequiringActiveAudioSession(true);
    backgroundTask_ = ui::BackgroundTaskInvalid;
    hasBecomeActiveOnce_ = false;

    root_ = base::make<MQHorizontalRootViewController>();
    navigation_ = base::make<ui::NavigationController>(root_);
    // The navigation controller asks this delegate for the supported orientations, which come from
    // root_. The destructor takes the delegate away again.
    navigation_->setDelegate(self());
    navigation_->setNavigationBarHidden(true);

    window_ = base::make<ui::Window>();
    window_->setFrame(ui::Screen::main()->bounds());
    window_->setTintColor(MQAppStandardInteractionTintColor());
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();

    applicationDidFinishLaunchingSteps();

    // Either test setting is enough to schedule the hooks. They run half a second later, when this
    // method has returned and the window is up.
    if (MQTestAlwaysShowLockScreenPlugin() || MQTestAutoSelectedRecordingIndex() != MQNotFound) {
        base::DispatchQueue::main()->asyncAfter(
            0.5, base::weakBlock(weak, [](const auto& d) { d->runTestHooks(); }));
    }
    MQDebugRecordingController::sharedInstance()->startCreatingDebugContentIfRequested();
    return true;
}

void RecorderAppDelegate::applicationDidFinishLaunchingSteps() {
    // Ends a background task that no longer has a recording to protect. At launch the identifier
    // has just been set to invalid, so this does its work when called from applicationDidResume.
    if (!activeSession() && backgroundTask_ != ui::BackgroundTaskInvalid) {
        ui::Application::shared()->endBackgroundTask(backgroundTask_);
        backgroundTask_ = ui::BackgroundTaskInvalid;
    }
}

void RecorderAppDelegate::applicationDidResume(ui::Application&) {
    applicationDidFinishLaunchingSteps();
}

void RecorderAppDelegate::runTestHooks() {
    auto model = sharedModel();
    if (model->count() == 0)
        return;
    int64_t index = MQTestAutoSelectedRecordingIndex();
    if (MQTestAlwaysShowLockScreenPlugin()) {
        // The lock-screen setting alone also selects a recording: index turns from MQNotFound into
        // 0, so the check further down does not return.
        if (index == MQNotFound)
            index = 0;
        // With a null session nothing is observed, yet the flag, the status-bar claim and the
        // background task are set up as for a real recording.
        beginLockScreenCaptureSession(nullptr);
    }
    if (index == MQNotFound)
        return;
    auto controller =
        MQSavedRecordingCompositionController::compositionControllerForExistingSavedRecordingURI(
            model->recordingAtIndex(0)->URIRepresentation());
    std::weak_ptr<MQHorizontalRootViewController> root = root_;
    // The completion holds the root that made the selection. If root_ is replaced in the meantime,
    // playback is not started on the new one.
    root_->selectRecordingWithCompositionController(
        controller, true,
        base::weakBlock(root, [](const auto& r, bool) { r->playSelectedRecording(); }));
}

// --- Activation and the background --------------------------------------------------------

double RecorderAppDelegate::lastSuspendTime() const {
    auto value = base::UserDefaults::standardUserDefaults()->objectForKey(SuspendTimeDefaultsKey);
    // A value of another type counts as missing. With a clock at 700000000 the caller then gets
    // 700000000 - 63113904000 = -62413904000 seconds elapsed, which exceeds no positive threshold,
    // so nothing is reset.
    if (!value || !(value->isReal() || value->isInteger()))
        return DistantFutureReferenceOffset;
    return base::UserDefaults::standardUserDefaults()->doubleForKey(SuspendTimeDefaultsKey);
}

void RecorderAppDelegate::updateLastSuspendTime() {
    auto defaults = base::UserDefaults::standardUserDefaults();
    // The time is stored as seconds since the reference date, the same scale that didBecomeActive
    // subtracts it on.
    defaults->setDouble(base::Clock::current().now().timeIntervalSinceReferenceDate(),
                        SuspendTimeDefaultsKey);
    defaults->synchronize();
}

void RecorderAppDelegate::didBecomeActive(ui::Application&) {
    // A repeated activation without a background stay in between must not schedule the route
    // assertion again or measure the idle time.
    if (isActive_) {
        hasBecomeActiveOnce_ = true;
        return;
    }
    isActive_ = true;
    std::weak_ptr<RecorderAppDelegate> weak = self();
    // The route assertion waits half a second and is skipped if the app has left the foreground by
    // then; otherwise it would be added after didEnterBackground had removed it.
    base::DispatchQueue::main()->asyncAfter(0.5, [weak] {
        auto d = weak.lock();
        if (d && d->isActive_)
            MQAudioSessionRoutingController::sharedRouteController()->addRouteAssertion(
                d->foregroundRoute_);
    });
    // The first activation after launch does not reset, because the interface is new anyway. A
    // recording that is running or paused also keeps its screens, however long the app was away.
    if (hasBecomeActiveOnce_ && !recordingActiveOrPaused_) {
        double elapsed =
            base::Clock::current().now().timeIntervalSinceReferenceDate() - lastSuspendTime();
        double threshold = MQTestResetNavigationStateThresholdSeconds();
        // A threshold of 0 switches the reset off. With a threshold of 600, an absence of 700
        // seconds resets and one of 600 does not, as the comparison is strict; the root controller
        // can still refuse.
        if (threshold != 0 && elapsed > threshold && root_ && root_->canDismissForIdleEvent()) {
            logInfo(
                base::format("Resettings navigation state after %.2f seconds of non-use", elapsed));
            // root_ and the navigation stack have to change together, since quick actions, URLs
            // and orientations all go through root_.
            root_ = base::make<MQHorizontalRootViewController>();
            navigation_->setViewControllers({root_}, false);
        }
    }
    hasBecomeActiveOnce_ = true;
}

void RecorderAppDelegate::didEnterBackground(ui::Application& application) {
    if (fatalAlert_) {
        // The recordings cannot be opened: leave for good, and say it was a failure.
        MQExitProcess(EXIT_FAILURE);
        return;
    }
    // Cleared before the assertions are removed, so that neither the delayed block of
    // didBecomeActive nor the audio-session observer puts one back.
    isActive_ = false;
    updateLastSuspendTime();
    sharedModel()->saveIfNecessary();
    application.setShortcutItems(activeQuickActions());
    auto preview = MQSavedRecordingPreviewController::sharedRecordingPreviewController();
    // Asked before the pause below, so that it sees the preview as it was when the app left.
    if (preview->AVState().isPreviewActive())
        countUsage("appSuspendedWhilePreviewing");
    preview->pause();
    auto routes = MQAudioSessionRoutingController::sharedRouteController();
    routes->removeRouteAssertion(foregroundRoute_);
    routes->removeRouteAssertion(foregroundRouteActiveSession_);
}

void RecorderAppDelegate::willTerminate(ui::Application&) {
    // The take is finished before the model is saved, so that the save can include what finishing
    // changed.
    if (auto session = activeSession())
        session->inputDevice()->finishRecordingWithSession(session);
    sharedModel()->saveIfNecessary();
}

// --- Quick actions ------------------------------------------------------------------------

bool RecorderAppDelegate::shouldPresentQuickActions() const {
    // Quick actions are withheld only while the presented edit screen has an active capture
    // session. With no root, no edit screen or no composition controller they are offered.
    auto screen = root_ ? root_->presentedEditMemoViewController() : nullptr;
    return !(screen && screen->compositionController() &&
             screen->compositionController()->activeCaptureSession());
}

std::vector<ui::ShortcutItem> RecorderAppDelegate::activeQuickActions() const {
    std::vector<ui::ShortcutItem> items;
    // An empty list still gets published by didEnterBackground, in place of the items set earlier.
    if (!shouldPresentQuickActions())
        return items;
    items.emplace_back(
        NewRecordingShortcutType,
        base::localizedString("START_RECORDING_QUICK_ACTION_TITLE", "Localizable-Kvarn",
                              std::string()),
        std::nullopt,
        ui::ShortcutIcon::iconWithTemplateImageName("ShortcutItem-StartRecording-Kvarn"));
    // The model keeps them newest first, the undated last.
    const auto& recordings = sharedModel()->recordings();
    // Looks at the first three recordings and does not replace those it skips: if the second of
    // them has no title, two play items follow the new-recording item, not three.
    for (size_t i = 0; i < std::min<size_t>(3, recordings.size()); ++i) {
        const auto& recording = recordings[i];
        std::string uri = recording->URIRepresentation().absoluteString();
        if (recording->title().empty() || uri.empty())
            continue;
        // The URI travels as a string in the item's user info; performActionForShortcutItem reads
        // it back under the same key and parses it.
        items.emplace_back(PlayRecordingShortcutType, recording->title(), std::nullopt,
                           ui::ShortcutIcon::iconWithType(ui::ShortcutIcon::Type::Play),
                           base::Value::dictionary({{RecordingURIUserInfoKey, base::Value(uri)}}));
    }
    return items;
}

void RecorderAppDelegate::performActionForShortcutItem(
    ui::Application&,
    const ui::ShortcutItem& item,
    std::function<void(bool handled)> completion) {
    bool handled = false;
    if (item.type() == NewRecordingShortcutType) {
        startNewRecordingQuickAction();
        handled = true;
    } else if (item.type() == PlayRecordingShortcutType) {
        // Stays empty when the entry is missing, is not a string or does not parse.
        // startPlaybackQuickActionForRecordingURI then does nothing, but the action still counts
        // as handled, because handled tells that the type was known, not that playback began.
        std::optional<base::URL> uri;
        if (const auto* value = item.userInfo().find(RecordingURIUserInfoKey);
            value && value->isString())
            uri = base::URL::parse(value->asString());
        startPlaybackQuickActionForRecordingURI(uri);
        handled = true;
    }
    if (completion)
        completion(handled);
}

void RecorderAppDelegate::startNewRecordingQuickAction() {
    // A second tap while the edit screen is still being presented is dropped, so that two screens
    // are not requested.
    if (startCapturingRequestInFlight_)
        return;
    auto screen = root_->presentedEditMemoViewController();
    // An edit screen whose composition has no saved URI is already one for a new recording, so
    // capture begins or resumes there instead of presenting another.
    if (screen && screen->compositionController() &&
        !screen->compositionController()->savedRecordingURI()) {
        screen->beginOrResumeCapturing();
        return;
    }
    // Set before the request, because the completion is the place that clears it. It is cleared on
    // success and on failure alike, and a presentation that did not report back would block later
    // requests.
    startCapturingRequestInFlight_ = true;
    std::weak_ptr<RecorderAppDelegate> weak = self();
    root_->presentEditMemoControllerWithCompositionController(
        nullptr, true, base::weakBlock(weak, [](const auto& d, bool success) {
            if (success) {
                // The screen is looked up again, as it did not exist when the request was made.
                if (auto shown = d->root_->presentedEditMemoViewController())
                    shown->beginOrResumeCapturing();
            }
            d->startCapturingRequestInFlight_ = false;
        }));
}

void RecorderAppDelegate::startPlaybackQuickActionForRecordingURI(
    const std::optional<base::URL>& uri) {
    // A running or paused capture session takes precedence over playback, so the request is
    // dropped without a warning.
    if (activeSession() || !uri)
        return;
    auto controller =
        MQSavedRecordingCompositionController::compositionControllerForExistingSavedRecordingURI(
            *uri);
    // A controller comes back even for a URI that matches no recording; the absent composition is
    // what shows it.
    if (!controller->composition()) {
        logWarning(base::format(
            "WARNING: request to handle quick action failed, unable to find recording for '%@'",
            uri->path()));
        return;
    }
    std::weak_ptr<MQHorizontalRootViewController> root = root_;
    root_->selectRecordingWithCompositionController(
        controller, true,
        base::weakBlock(root, [](const auto& r, bool) { r->playSelectedRecording(); }));
}

// --- URLs ---------------------------------------------------------------------------------

bool RecorderAppDelegate::openURL(ui::Application&,
                                  const base::URL& url,
                                  const ui::OpenURLOptions&) {
    // A URL must not move the interface away from a recording in progress, so it is refused before
    // it is even looked at.
    if (activeSession())
        return false;
    // Only a URL of the recording scheme itself names a recording; a scheme
    // buried elsewhere in the text (a path, a query) is not looked for.
    const auto& scheme = url.scheme();
    // Schemes are case-insensitive by the URL standard, hence the comparison. The \"test\" scheme
    // is refused like other foreign ones, only without the warning; a URL with no scheme does get
    // one.
    if (!scheme || !equalsIgnoringCase(*scheme, MQRecordingURIScheme)) {
        if (scheme != std::optional<std::string>("test"))
            logWarning(
                base::format("WARNING: request to open a URL we can't handle: '%@'", url.path()));
        return false;
    }
    auto uri = base::URL::parse(url.absoluteString());
    // The right scheme is not enough: the URI must also carry a UUID, or no lookup is tried.
    if (!uri || !MQSavedRecording::uuidFromURI(uri->absoluteString())) {
        logWarning(
            base::format("WARNING: request to open a URL we can't handle: '%@'", url.path()));
        return false;
    }
    auto controller =
        MQSavedRecordingCompositionController::compositionControllerForExistingSavedRecordingURI(
            *uri);
    if (!controller->composition()) {
        logWarning(base::format(
            "WARNING: request to open a URL failed: '%@', unable to find recording for '%@'",
            url.path(), uri->path()));
        return false;
    }
    // Counted only once the recording has been found, so refused URLs do not add to the number.
    countUsage("shareRecording-receive");
    root_->selectRecordingWithCompositionController(controller, true, nullptr);
    return true;
}

// --- Following a capture session ----------------------------------------------------------

void RecorderAppDelegate::captureSessionDidChange() {
    // Handles only the start. When the active session goes away nothing happens here; the end
    // arrives through captureSessionDidFinish, for which the delegate registers as an observer.
    if (auto session = activeSession())
        beginLockScreenCaptureSession(session);
}

void RecorderAppDelegate::beginLockScreenCaptureSession(
    const std::shared_ptr<MQCaptureSession>& session) {
    if (session) {
        session->addCaptureSessionObserver(self());
        followedSession_ = session;
    }
    recordingActiveOrPaused_ = true;
    logInfo("Enabling lockscreen plugin");
    showDoubleHeightStatusBarIfNecessary();
    // Only one task is held at a time. This method can run again while the task is going, and a
    // second identifier would overwrite the first, which nobody could then end.
    if (backgroundTask_ == ui::BackgroundTaskInvalid) {
        // When the background time runs out, the take is finished and saved
        // rather than cut off with the process.
        std::weak_ptr<RecorderAppDelegate> weak = self();
        backgroundTask_ = ui::Application::shared()->beginBackgroundTask(
            "MQCaptureInBackground",
            base::weakBlock(weak, [](const auto& d) { d->backgroundTaskDidExpire(); }));
    }
}

void RecorderAppDelegate::backgroundTaskDidExpire() {
    MQLog(MQLogCategory::Default, MQLogLevelWarning, kLogFile,
          "WARNING: background time expired; finishing the recording");
    // Finishes whichever session is active now, and the save comes after it so that the finished
    // take is covered.
    if (auto session = activeSession())
        session->inputDevice()->finishRecordingWithSession(session);
    sharedModel()->saveIfNecessary();
    // Checked after the finish, because a finish reported to captureSessionDidFinish ends the task
    // itself and resets the identifier.
    if (backgroundTask_ != ui::BackgroundTaskInvalid) {
        ui::Application::shared()->endBackgroundTask(backgroundTask_);
        backgroundTask_ = ui::BackgroundTaskInvalid;
    }
}

void RecorderAppDelegate::endLockScreenCaptureSession(
    const std::shared_ptr<MQCaptureSession>& session) {
    // From here on didBecomeActive may start the interface over again after a long absence.
    recordingActiveOrPaused_ = false;
    if (session)
        session->removeCaptureSessionObserver(self());
    followedSession_.reset();
    logInfo("Disabling lockscreen plugin");
    invalidateDoubleHeightStatusBarAssertion();
    // The task is released last, after the observer and the status-bar claim are gone. Resetting
    // the identifier keeps it from being ended twice and lets the next recording begin a new one.
    if (backgroundTask_ != ui::BackgroundTaskInvalid) {
        ui::Application::shared()->endBackgroundTask(backgroundTask_);
        backgroundTask_ = ui::BackgroundTaskInvalid;
    }
}

void RecorderAppDelegate::captureSessionDidFinish(MQCaptureSession& session, bool success) {
    if (success)
        handleDidEndCaptureSession(session);
    else
        handleDidFailCaptureSession(session);
    // Queued, so the save runs after this callback has returned, whether the recording succeeded
    // or failed.
    base::DispatchQueue::main()->async([] { sharedModel()->saveIfNecessary(); });
}

void RecorderAppDelegate::captureSessionRateDidChange(MQCaptureSession& session, float) {
    // The rate itself is not used: a change of rate is the cue to read the length and the paused
    // state from the session again.
    updateDoubleHeightStatusBarWithStateFromCaptureSession(session.shared_from_this());
}

void RecorderAppDelegate::captureSessionDestinationFragmentDurationDidChange(
    MQCaptureSession& session,
    double) {
    updateDoubleHeightStatusBarWithStateFromCaptureSession(session.shared_from_this());
}

void RecorderAppDelegate::handleDidEndCaptureSession(MQCaptureSession& session) {
    endLockScreenCaptureSession(session.shared_from_this());
}

void RecorderAppDelegate::handleDidFailCaptureSession(MQCaptureSession& session) {
    std::optional<std::string> uri;
    // The URI is read while the session is at hand; the queued block below captures just this
    // string and does not keep the session alive. It stays empty when there is no captured
    // composition.
    if (auto source = session.captureWaveformDataSource(); source && source->capturedComposition())
        uri = source->capturedComposition()->savedRecordingURI();
    // A failed recording needs the same clean-up as a finished one, so the observer, claim and
    // background task go before the alert is shown.
    handleDidEndCaptureSession(session);
    base::DispatchQueue::main()->async([uri] {
        // The title is looked up when the block runs. With no URI, no such recording or an empty
        // title, the localized label for untitled recordings stands in, and if that is empty too
        // the message without a title is used.
        auto recording = uri ? sharedModel()->recordingWithURIRepresentation(*uri) : nullptr;
        std::string text = recording && !recording->title().empty()
                               ? recording->title()
                               : base::localizedString("UNTITLED_NEW_RECORDING_LABEL",
                                                       "Localizable", std::string());
        std::string message =
            text.empty()
                ? MQFrameworkString("CREATE_RECORDING_FAILED_ALERT_MESSAGE_NO_TITLE")
                : base::format(MQFrameworkString("CREATE_RECORDING_FAILED_ALERT_MESSAGE"), text);
        mq_showInMainWindow(mq_OKAlertControllerWithTitle(
            MQFrameworkString("CREATE_RECORDING_FAILED_ALERT_TITLE"), message, nullptr));
    });
}

// --- The recording indicator in the status bar --------------------------------------------

void RecorderAppDelegate::showDoubleHeightStatusBarIfNecessary() {
    // The claim already held is kept, so a repeated begin does not lose the handlers of the first
    // one.
    if (statusBarAssertion_)
        return;
    logInfo("Double height status bar assertion acquired");
    // Stored in the member before it is filled and acquired, since the update below works on the
    // member. The claim is exclusive and does not show while the app is in the foreground.
    statusBarAssertion_ = std::make_shared<MQStatusBarStyleOverrideAssertion>(
        MQStatusBarStyleOverrideAssertion::DoubleHeightStyleOverride, static_cast<int>(::getpid()),
        true, false);
    // Sets the text before the claim is acquired, so it does not start out blank when a session is
    // active.
    updateDoubleHeightStatusBarWithStateFromCaptureSession(activeSession());
    std::weak_ptr<RecorderAppDelegate> weak = self();
    // The delegate owns the claim and the claim keeps the invalidation handler, so a shared
    // pointer in the handler would form a cycle that keeps both alive.
    statusBarAssertion_->acquire(
        [weak](bool acquired) {
            auto d = weak.lock();
            if (d && !acquired)
                d->invalidateDoubleHeightStatusBarAssertion();
        },
        base::weakBlock(weak,
                        [](const auto& d) { d->invalidateDoubleHeightStatusBarAssertion(); }));
}

void RecorderAppDelegate::invalidateDoubleHeightStatusBarAssertion() {
    if (!statusBarAssertion_)
        return;
    logInfo("Double height status bar assertion released");
    // Dropped before it is invalidated, so its own invalidation handler finds nothing held.
    auto assertion = std::move(statusBarAssertion_);
    statusBarAssertion_.reset();
    // The claim calls its handler from inside this call, which leads back into this method; that
    // inner call returns at the check on the empty member.
    assertion->invalidate();
}

void RecorderAppDelegate::updateDoubleHeightStatusBarWithStateFromCaptureSession(
    const std::shared_ptr<MQCaptureSession>& session) {
    // Session callbacks may come while no claim is held, for instance while a secure screen has
    // replaced the indicator.
    if (!statusBarAssertion_ || !session)
        return;
    statusBarAssertion_->setStatusString(
        MQLocalizedRecordingDuration(session->captureDestinationComposedDuration()),
        session->AVState().AVCaptureState() == MQAVCaptureStatePaused);
}

// --- Secure screens -----------------------------------------------------------------------

void RecorderAppDelegate::screenDidConnect(const std::shared_ptr<ui::Screen>& screen,
                                           bool expectsSecureRendering) {
    if (!screen || !expectsSecureRendering)
        return;
    // The secure screen takes over from the status-bar indicator; screenDidDisconnect claims it
    // again if a recording is still active.
    invalidateDoubleHeightStatusBarAssertion();
    if (!virtualController_)
        virtualController_ = MQLockScreenViewController::create();
    // Without a recording there is nothing to show on the locked device.
    if (!virtualController_)
        return;
    // The navigation controller is new on each connection, while the view controller and the
    // window are kept until the screen disconnects.
    virtualNavigation_ = base::make<ui::NavigationController>(virtualController_);
    auto bar = virtualNavigation_->navigationBar();
    // The 122.0 keeps the division in floating point, giving about 0.478; with two integers it
    // would be 0.
    bar->setTintColor(gfx::Color(0, 122.0 / 255, 1, 1));
    bar->setBarTintColor(gfx::Color::black());
    ui::BarTitleTextAttributes attributes;
    attributes.color = gfx::Color::white();
    bar->setTitleTextAttributes(attributes);
    bar->setTranslucent(false);
    if (!virtualWindow_) {
        virtualWindow_ = base::make<MQSecureWindow>(screen);
        virtualWindow_->setFrame(ui::Screen::main()->bounds());
    }
    virtualWindow_->setScreen(screen);
    virtualWindow_->setRootViewController(virtualNavigation_);
    virtualWindow_->makeKeyAndVisible();
    // The secure window is turned to match the status bar's orientation. Portrait, and values not
    // listed, keep angle 0 and so an identity rotation.
    double angle = 0;
    switch (ui::Application::shared()->statusBarOrientation()) {
        case ui::InterfaceOrientation::LandscapeRight:
            angle = std::numbers::pi / 2;
            break;
        case ui::InterfaceOrientation::LandscapeLeft:
            angle = -std::numbers::pi / 2;
            break;
        case ui::InterfaceOrientation::PortraitUpsideDown:
            angle = std::numbers::pi;
            break;
        default:
            break;
    }
    auto rotation = gfx::AffineTransform::rotation(-angle);
    virtualWindow_->setTransform(rotation);
    // Read after the bare rotation is set, which also replaces the transform of an earlier
    // connection. Turning moves the frame's origin: if it lands at (-218.5, 218.5), the
    // translation (218.5, -218.5) brings it back to (0, 0).
    auto frame = virtualWindow_->frame();
    virtualWindow_->setTransform(
        rotation.concatenating(gfx::AffineTransform::translation(-frame.minX(), -frame.minY())));
}

void RecorderAppDelegate::screenDidDisconnect(const std::shared_ptr<ui::Screen>&,
                                              bool expectsSecureRendering) {
    if (!virtualWindow_ || !expectsSecureRendering)
        return;
    // The claim was given up when the secure screen connected, so a recording still active needs
    // it back.
    if (activeSession())
        showDoubleHeightStatusBarIfNecessary();
    virtualWindow_->setHidden(true);
    // With all three dropped, the next connection builds a new window and asks again for a view
    // controller, rather than showing one made for an earlier recording.
    virtualWindow_.reset();
    virtualNavigation_.reset();
    virtualController_.reset();
    // The secure window was made key on connection, so the main window has to take that role back.
    if (window_)
        window_->makeKeyAndVisible();
}

// --- Failures -----------------------------------------------------------------------------

void RecorderAppDelegate::failedToCreateDatabase() {
    // A repeated notification while the alert is up does not stack a second one.
    if (fatalAlert_)
        return;
    std::weak_ptr<RecorderAppDelegate> weak = self();
    // Keeping the alert in the member also tells didEnterBackground that the failure is pending.
    // The handler holds the delegate weakly, because the delegate owns the alert.
    fatalAlert_ = mq_OKAlertControllerWithTitle(
        MQFrameworkString("CREATE_RECORDING_FAILED_ALERT_TITLE"),
        MQFrameworkString("CREATE_DATABASE_FAILED_ALERT_MESSAGE"),
        base::weakBlock(weak, [](const auto& d) {
            d->fatalAlert_.reset();
            // Leave the foreground, as the user asked.
            base::DispatchQueue::main()->async([] {
                auto app = ui::Application::shared();
                // Leaving is queued, so the app may already be in the background when this runs;
                // it is not sent there twice.
                if (app->applicationState() != ui::ApplicationState::Background)
                    app->enterBackground();
            });
        }));
    mq_showInMainWindow(fatalAlert_);
}

std::optional<ui::InterfaceOrientationMask> RecorderAppDelegate::supportedInterfaceOrientations(
    ui::NavigationController&) {
    // Without a root controller there is no preference to give, and the empty optional says so.
    if (!root_)
        return std::nullopt;
    return root_->supportedInterfaceOrientations();
}
