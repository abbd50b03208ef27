#pragma once
// The application object: one a process (Application::shared()) and the last
// responder of every chain. It holds the delegate (weakly: ApplicationMain
// keeps the one it made), the application state and its transitions, which it
// tells the delegate and posts as notifications; routes events to windows,
// dropping touches while interaction is ignored; runs background tasks with
// their expiry on base::Clock, background fetches, state preservation and
// restoration, quick actions, the status bar, outward URL opening and the
// bookkeeping of the performance-test runner. The host drives the
// transitions (the "driven by the host" section); an app may subclass it and
// even be its own delegate (ApplicationMain with an application factory).
// Not a window list: windows keep their own (Window::windows()).
//
// Files it writes in the data directory (base::applicationDataDirectory()):
// opened-urls.txt (openURL, one a line), shortcut-items.json (the dynamic
// quick actions), restoration.archive (KeyedArchiver bytes, on entering the
// background), test-results.json (the performance tests) and
// background-fetch.log (one line a fetch: "<result number> <result name>").

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/URL.h"
#include "base/Value.h"
#include "gfx/Geometry.h"
#include "ui/app/LaunchOptions.h"
#include "ui/app/ShortcutItem.h"
#include "ui/views/Responder.h"

namespace base {
class Timer;
}

namespace ui {

class ApplicationDelegate;
class Event;
class Touch;
class UserActivity;
class Window;

enum class ApplicationState { Active, Inactive, Background };

// The orientation of the interface; the numbers are the platform's.
enum class InterfaceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,  // home indicator on the right: the host's landscape
    LandscapeLeft = 4,
};
using InterfaceOrientationMask = unsigned;
enum : InterfaceOrientationMask {
    InterfaceOrientationMaskPortrait = 1u << 1,
    InterfaceOrientationMaskPortraitUpsideDown = 1u << 2,
    InterfaceOrientationMaskLandscapeRight = 1u << 3,
    InterfaceOrientationMaskLandscapeLeft = 1u << 4,
    InterfaceOrientationMaskLandscape =
        InterfaceOrientationMaskLandscapeLeft | InterfaceOrientationMaskLandscapeRight,
    InterfaceOrientationMaskAll = InterfaceOrientationMaskPortrait |
                                  InterfaceOrientationMaskPortraitUpsideDown |
                                  InterfaceOrientationMaskLandscape,
    InterfaceOrientationMaskAllButUpsideDown =
        InterfaceOrientationMaskPortrait | InterfaceOrientationMaskLandscape,
};
inline InterfaceOrientationMask maskForInterfaceOrientation(InterfaceOrientation orientation) {
    return orientation == InterfaceOrientation::Unknown ? 0u : 1u << static_cast<int>(orientation);
}

enum class StatusBarStyle { Default, LightContent, DarkContent };

// What a background fetch brought; the numbers are the platform's.
enum class BackgroundFetchResult { NewData = 0, NoData = 1, Failed = 2 };
const char* backgroundFetchResultName(BackgroundFetchResult result);  // "newData" …

using BackgroundTaskIdentifier = int64_t;
inline constexpr BackgroundTaskIdentifier BackgroundTaskInvalid = 0;

inline constexpr double BackgroundFetchIntervalMinimum = 0;
inline constexpr double BackgroundFetchIntervalNever = std::numeric_limits<double>::infinity();

class Application : public Responder {
  public:
    // Posted on NotificationCenter::defaultCenter() with the application as sender,
    // right after the delegate heard the same.
    static constexpr const char* DidFinishLaunchingNotification =
        "ApplicationDidFinishLaunchingNotification";
    static constexpr const char* DidBecomeActiveNotification =
        "ApplicationDidBecomeActiveNotification";
    static constexpr const char* WillResignActiveNotification =
        "ApplicationWillResignActiveNotification";
    static constexpr const char* DidEnterBackgroundNotification =
        "ApplicationDidEnterBackgroundNotification";
    static constexpr const char* WillEnterForegroundNotification =
        "ApplicationWillEnterForegroundNotification";
    static constexpr const char* WillTerminateNotification = "ApplicationWillTerminateNotification";
    // Posted when turning the interface changes the status bar's height; the
    // user info holds the change's duration in seconds (a double).
    static constexpr const char* StatusBarHeightDidChangeNotification =
        "ApplicationStatusBarHeightDidChangeNotification";
    static constexpr const char* StatusBarHeightChangeDurationKey = "duration";
    // Posted when the clock jumped or the time zone changed (a new day may have
    // begun); the host posts it, screens that show dates recompute.
    static constexpr const char* SignificantTimeChangeNotification =
        "ApplicationSignificantTimeChangeNotification";

    // Seconds a backgrounded app may keep running its background tasks.
    static constexpr double BackgroundTaskAllowance = 30;
    // Seconds a background fetch may take before the host gives up on it.
    static constexpr double BackgroundFetchAllowance = 30;
    // How long the interface takes to turn.
    static constexpr double RotationDuration = 0.4;

    // Inactive, until the host launches it.
    Application();
    ~Application() override;

    // The application of the process: the one ApplicationMain made, else a
    // plain one made on first use (for tests and tools without a host).
    static std::shared_ptr<Application> shared();
    // nullptr forgets it (the host does so after a run).
    static void setShared(std::shared_ptr<Application> application);

    // Posts SignificantTimeChangeNotification (the host calls it).
    void significantTimeChange();

    // --- Delegate ------------------------------------------------------------------
    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_.lock(); }
    // Held weakly; an application may be its own delegate.
    void setDelegate(const std::shared_ptr<ApplicationDelegate>& delegate) { delegate_ = delegate; }

    ApplicationState applicationState() const { return state_; }

    // --- Windows and events ------------------------------------------------------
    std::vector<std::shared_ptr<Window>> windows() const;
    std::shared_ptr<Window> keyWindow() const;
    // Touches go to the windows they began in (touches that begin in none are
    // dropped), presses to the key window. While interaction is ignored, touches
    // that begin are dropped with the rest of their sequence.
    virtual void sendEvent(const Event& event);
    // Nestable: interaction resumes after as many ends as begins.
    void beginIgnoringInteractionEvents();
    void endIgnoringInteractionEvents();
    bool isIgnoringInteractionEvents() const { return ignoringInteraction_ > 0; }

    // --- Opening URLs outward -------------------------------------------------------
    // No other app is started: the URL is logged and appended to
    // <data dir>/opened-urls.txt; the completion (next turn of the main loop)
    // hears whether it was recorded.
    void openURL(const base::URL& url, std::function<void(bool success)> completion = nullptr);

    // --- Background tasks -----------------------------------------------------------
    // Asks for time to finish work after the app leaves the foreground. The
    // expiration handler runs when the allowance (BackgroundTaskAllowance after
    // entering the background, on base::Clock) runs out before the task ended;
    // it should end the task. In the background after the allowance ran out
    // no task begins (BackgroundTaskInvalid).
    BackgroundTaskIdentifier beginBackgroundTask(std::function<void()> expirationHandler);
    BackgroundTaskIdentifier beginBackgroundTask(const std::string& name,
                                                 std::function<void()> expirationHandler);
    // Ending an unknown or ended task does nothing.
    void endBackgroundTask(BackgroundTaskIdentifier identifier);
    // Seconds left in the background; the largest double in the foreground.
    double backgroundTimeRemaining() const;
    // Names of the tasks that have not ended, in the order they began.
    std::vector<std::string> backgroundTaskNames() const;

    // --- Background fetch -----------------------------------------------------------
    // Recorded for the host (Never by default); the host's `fetch` runs a fetch
    // whatever it says, as a developer's forced fetch does.
    double minimumBackgroundFetchInterval() const { return minimumFetchInterval_; }
    void setMinimumBackgroundFetchInterval(double seconds) { minimumFetchInterval_ = seconds; }

    // --- Status bar -----------------------------------------------------------------
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false);
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden, bool animated = false);
    // The top strip of the main screen: as high as the screen's top safe-area
    // inset (20 points on a screen without one, 0 in a phone's landscape);
    // empty when hidden.
    gfx::Rect statusBarFrame() const;

    // --- Orientation ----------------------------------------------------------------
    InterfaceOrientation statusBarOrientation() const;
    // The delegate's answer, else all but upside down on phones and all on tablets.
    InterfaceOrientationMask supportedInterfaceOrientationsForWindow(const Window* window) const;
    // Turns the main screen (and its windows) to the orientation; false when the
    // app (supportedInterfaceOrientationsForWindow) or the key window's top
    // full-screen view controller does not support it. Runs the size-transition
    // runner when one is set.
    bool rotateToInterfaceOrientation(InterfaceOrientation orientation);
    // The view-controller layer's part of a rotation: it tells the root view
    // controllers of `windows` the new size (with a transition coordinator),
    // calls `turn` once (which turns the screen and resizes the windows) and
    // runs the alongside animations. Without a runner the screen just turns.
    using SizeTransitionRunner =
        std::function<void(const std::vector<std::shared_ptr<Window>>& windows,
                           gfx::Size newSize,
                           const std::function<void()>& turn)>;
    static void setSizeTransitionRunner(SizeTransitionRunner runner);

    // --- Quick actions --------------------------------------------------------------
    // The dynamic items, as last set (read back from the data directory at
    // launch); setting writes <data dir>/shortcut-items.json.
    const std::vector<ShortcutItem>& shortcutItems() const { return shortcutItems_; }
    void setShortcutItems(std::vector<ShortcutItem> items);

    // --- Performance tests ----------------------------------------------------------
    // The runner's request (--run-test NAME with --test-options): true when a
    // test started. The default accepts the app's extended launch test (already
    // running since launch) and otherwise asks the delegate.
    virtual bool runTest(const std::string& name, const base::Value& options);
    // A test that starts with the launch and that the app finishes itself.
    virtual std::optional<std::string> extendedLaunchTestName() const { return std::nullopt; }
    // Whether the host launched the app to run a test, and which.
    bool launchedToTest() const { return launchTestName_.has_value(); }
    const std::optional<std::string>& launchTestName() const { return launchTestName_; }
    virtual bool shouldRecordExtendedLaunchTime() const { return launchedToTest(); }

    // Reports to the runner: printed on standard output and written to
    // <data dir>/test-results.json; durations are base::Clock uptime.
    void startedTest(const std::string& name);
    void finishedTest(const std::string& name, const base::Value& extraResults = {});
    void failedTest(const std::string& name,
                    const std::optional<std::string>& failure = std::nullopt);

    // A test's "the run loop runs n s": the host's frames when a host drives
    // the app (its clock moves, animations tick, windows lay out), else the
    // main run loop on base::Clock (a manual clock is advanced). Main thread.
    void runMainLoopFor(double seconds);
    // Set by the host; none restores the plain run loop.
    void setMainLoopRunner(std::function<void(double seconds)> runner) {
        mainLoopRunner_ = std::move(runner);
    }

    struct TestResult {
        enum class Status { Running, Finished, Failed };
        std::string name;
        Status status = Status::Running;
        double startUptime = 0;
        std::optional<double> duration;  // seconds, once finished or failed
        base::Value extraResults;
        std::optional<std::string> failure;
    };
    const std::vector<TestResult>& testResults() const { return testResults_; }
    const TestResult* testResult(const std::string& name) const;

    // --- Shake to undo --------------------------------------------------------------
    // A shake shows the undo alert for the undo manager of the key window's first
    // responder (the window's when there is none): "Undo <action>" or, with
    // nothing to undo, "Redo <action>", with Cancel. Nothing shows when there is
    // neither. The hooks hear the alert (by identity) come and go.
    virtual void showEditAlertViewWithUndoManager(const void* alert) { (void)alert; }
    virtual void editAlertViewDidDismiss(const void* alert, bool cancelled) {
        (void)alert;
        (void)cancelled;
    }

    // --- Responder -----------------------------------------------------------------
    // The delegate, when it is a responder.
    std::shared_ptr<Responder> nextResponder() const override;

    // ===============================================================================
    // Driven by the host
    // ===============================================================================

    // Before launch: the app is launched to run this test.
    void setLaunchTestName(std::optional<std::string> name) { launchTestName_ = std::move(name); }

    // The launch: willFinishLaunching, restoration from `restorationArchive`
    // (when given and the delegate agrees), didFinishLaunching, then the URL,
    // the quick action of the options and the user activity, and — unless
    // launched into the background — didBecomeActive.
    void launch(const LaunchOptions& options,
                const std::shared_ptr<UserActivity>& userActivity = nullptr,
                const std::optional<std::vector<uint8_t>>& restorationArchive = std::nullopt);
    bool hasLaunched() const { return launched_; }

    // Active -> Inactive -> Background: willResignActive, didEnterBackground,
    // state preservation, and the background-task allowance starts.
    void enterBackground();
    // Background -> Inactive -> Active: willEnterForeground, didBecomeActive.
    void enterForeground();
    // willTerminate; background tasks are dropped.
    void terminate();
    // The device was shaken (shake to undo).
    void motionShake();

    // Requests that bring the app forward when it is in the background (brought
    // to Inactive first, Active after). Answer what the delegate answered.
    bool openIncomingURL(const base::URL& url, const OpenURLOptions& options = {});
    void performShortcutItem(const ShortcutItem& item,
                             std::function<void(bool handled)> completion = nullptr);
    bool continueUserActivity(const std::shared_ptr<UserActivity>& activity);

    // Runs the delegate's fetch; `completion` hears the result once (later
    // calls of the delegate's completion are ignored). The result is logged
    // and appended to <data dir>/background-fetch.log.
    void performBackgroundFetch(std::function<void(BackgroundFetchResult)> completion = nullptr);
    const std::optional<BackgroundFetchResult>& lastBackgroundFetchResult() const {
        return lastFetchResult_;
    }

    // State preservation, as on entering the background: when the delegate's
    // shouldSaveApplicationState agrees, the archive (the delegate's
    // willEncodeRestorableState plus the RestorationCoordinator's objects) is
    // written to <data dir>/restoration.archive. Answers whether it was written.
    bool preserveApplicationState();
    // Restoration from archive bytes, as at launch: answers whether the
    // delegate agreed and the archive was read.
    bool restoreApplicationState(const std::vector<uint8_t>& archive);

  private:
    struct BackgroundTask {
        BackgroundTaskIdentifier identifier;
        std::string name;
        std::function<void()> expirationHandler;
        bool expired = false;
    };

    void setState(ApplicationState state);
    void becomeActive();
    void resignActive();
    void comeForwardIfNeeded();
    void post(const char* name);
    void startBackgroundAllowance();
    void stopBackgroundAllowance();
    void backgroundAllowanceExpired();
    void writeTestResults() const;
    void loadShortcutItems();

    std::weak_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::Inactive;
    bool launched_ = false;
    bool terminated_ = false;
    int ignoringInteraction_ = 0;
    std::vector<std::weak_ptr<Touch>> droppedTouches_;  // began while ignoring

    std::vector<BackgroundTask> backgroundTasks_;
    BackgroundTaskIdentifier nextTaskIdentifier_ = 1;
    std::optional<double> backgroundEnteredUptime_;
    bool backgroundAllowanceExpired_ = false;
    std::shared_ptr<base::Timer> allowanceTimer_;

    double minimumFetchInterval_ = BackgroundFetchIntervalNever;
    std::optional<BackgroundFetchResult> lastFetchResult_;

    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool statusBarHidden_ = false;

    std::vector<ShortcutItem> shortcutItems_;

    std::optional<std::string> launchTestName_;
    std::function<void(double seconds)> mainLoopRunner_;
    std::vector<TestResult> testResults_;
};

}  // namespace ui
