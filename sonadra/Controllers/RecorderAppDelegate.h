#pragma once
// The recorder's application delegate: it builds the window and the root
// controller, keeps the foreground app's audio-route assertions, starts the
// interface over after a long time of non-use, publishes and performs the
// quick actions, opens recording URLs, keeps a running recording alive in
// the background (with the status-bar recording indicator) and finishes it
// when the background time runs out, shows the recording screen on a secure
// screen, and reports a failed recording or database.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/ObserverToken.h"
#include "recordings/MQCaptureSessionObserver.h"
#include "ui/app/ApplicationDelegate.h"
#include "ui/controllers/NavigationController.h"
#include "ui/views/Responder.h"

class MQAudioSessionRoutingAssertion;
class MQCaptureSession;
class MQHorizontalRootViewController;
class MQCurrentRecordingService;
class MQLockScreenViewController;
class MQStatusBarStyleOverrideAssertion;
class MQWaveformDataSource;

namespace ui {
class AlertController;
class Screen;
class Window;
}  // namespace ui

class RecorderAppDelegate : public ui::Responder,
                            public ui::ApplicationDelegate,
                            public ui::NavigationControllerDelegate,
                            public MQCaptureSessionObserver {
  public:
    static constexpr const char* NewRecordingShortcutType = "com.quenvar.Sonadra.NewRecording";
    static constexpr const char* PlayRecordingShortcutType = "com.quenvar.Sonadra.PlayRecording";
    static constexpr const char* RecordingURIUserInfoKey = "recordingURI";
    static constexpr const char* SuspendTimeDefaultsKey = "MQAppSuspendTime";
    // What a missing suspend time reads as: the distant future, so elapsed time is negative.
    static constexpr double DistantFutureReferenceOffset = 63113904000.0;

    RecorderAppDelegate();
    ~RecorderAppDelegate() override;

    const std::shared_ptr<ui::Window>& window() const { return window_; }
    const std::shared_ptr<MQHorizontalRootViewController>& rootViewController() const {
        return root_;
    }
    const std::shared_ptr<ui::NavigationController>& rootNavigationController() const {
        return navigation_;
    }
    const std::shared_ptr<ui::AlertController>& fatalErrorAlertController() const {
        return fatalAlert_;
    }
    ui::BackgroundTaskIdentifier backgroundTaskIdentifier() const { return backgroundTask_; }
    bool isRecordingActiveOrPaused() const { return recordingActiveOrPaused_; }
    const std::shared_ptr<MQStatusBarStyleOverrideAssertion>& doubleHeightStatusBarAssertion()
        const {
        return statusBarAssertion_;
    }
    const std::shared_ptr<MQLockScreenViewController>& virtualViewController() const {
        return virtualController_;
    }
    const std::shared_ptr<ui::NavigationController>& virtualNavigationController() const {
        return virtualNavigation_;
    }
    const std::shared_ptr<ui::Window>& virtualWindow() const { return virtualWindow_; }
    const std::shared_ptr<MQAudioSessionRoutingAssertion>& foregroundRouteAssertion() const {
        return foregroundRoute_;
    }
    std::shared_ptr<MQWaveformDataSource> presentedWaveformDataSource() const;

    // The quick actions published on entering the background.
    std::vector<ui::ShortcutItem> activeQuickActions() const;

    // ui::ApplicationDelegate:
    bool didFinishLaunching(ui::Application& application,
                            const ui::LaunchOptions& options) override;
    void didBecomeActive(ui::Application& application) override;
    void didEnterBackground(ui::Application& application) override;
    // A take still running is finished and saved.
    void willTerminate(ui::Application& application) override;
    bool openURL(ui::Application& application,
                 const base::URL& url,
                 const ui::OpenURLOptions& options) override;
    void performActionForShortcutItem(ui::Application& application,
                                      const ui::ShortcutItem& item,
                                      std::function<void(bool handled)> completion) override;
    // Forwarded by RecorderApp.
    void applicationDidResume(ui::Application& application);

    // ui::NavigationControllerDelegate (beside the application delegate's own
    // overload, which stays visible):
    using ui::ApplicationDelegate::supportedInterfaceOrientations;
    std::optional<ui::InterfaceOrientationMask> supportedInterfaceOrientations(
        ui::NavigationController& navigationController) override;

    // MQCaptureSessionObserver:
    void captureSessionDidFinish(MQCaptureSession& session, bool success) override;
    void captureSessionRateDidChange(MQCaptureSession& session, float rate) override;
    void captureSessionDestinationFragmentDurationDidChange(MQCaptureSession& session,
                                                            double duration) override;

    // A screen came or went; only one that expects secure rendering matters.
    void screenDidConnect(const std::shared_ptr<ui::Screen>& screen, bool expectsSecureRendering);
    void screenDidDisconnect(const std::shared_ptr<ui::Screen>& screen,
                             bool expectsSecureRendering);

  private:
    std::shared_ptr<RecorderAppDelegate> self();
    double lastSuspendTime() const;
    void updateLastSuspendTime();
    void applicationDidFinishLaunchingSteps();
    bool shouldPresentQuickActions() const;
    void startNewRecordingQuickAction();
    void startPlaybackQuickActionForRecordingURI(const std::optional<base::URL>& uri);
    void captureSessionDidChange();
    void beginLockScreenCaptureSession(const std::shared_ptr<MQCaptureSession>& session);
    void endLockScreenCaptureSession(const std::shared_ptr<MQCaptureSession>& session);
    void backgroundTaskDidExpire();
    void handleDidEndCaptureSession(MQCaptureSession& session);
    void handleDidFailCaptureSession(MQCaptureSession& session);
    void showDoubleHeightStatusBarIfNecessary();
    void invalidateDoubleHeightStatusBarAssertion();
    void updateDoubleHeightStatusBarWithStateFromCaptureSession(
        const std::shared_ptr<MQCaptureSession>& session);
    void failedToCreateDatabase();
    void runTestHooks();

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::NavigationController> navigation_;
    std::shared_ptr<MQHorizontalRootViewController> root_;
    std::shared_ptr<ui::AlertController> fatalAlert_;
    ui::BackgroundTaskIdentifier backgroundTask_ = ui::BackgroundTaskInvalid;
    std::shared_ptr<MQAudioSessionRoutingAssertion> foregroundRoute_;
    std::shared_ptr<MQAudioSessionRoutingAssertion> foregroundRouteActiveSession_;
    bool recordingActiveOrPaused_ = false;
    bool isActive_ = false;
    bool hasBecomeActiveOnce_ = false;
    bool startCapturingRequestInFlight_ = false;
    std::shared_ptr<MQStatusBarStyleOverrideAssertion> statusBarAssertion_;
    std::weak_ptr<MQCaptureSession> followedSession_;
    std::shared_ptr<MQLockScreenViewController> virtualController_;
    // The lock-screen panel served to other processes.
    std::unique_ptr<MQCurrentRecordingService> currentRecordingService_;
    std::shared_ptr<ui::NavigationController> virtualNavigation_;
    std::shared_ptr<ui::Window> virtualWindow_;
    std::vector<std::shared_ptr<base::ObserverToken>> observers_;
};
