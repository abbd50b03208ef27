/*
 * Holds an app's life-cycle state and turns outside events into delegate calls, notifications and
 * window events. launch() settles the first state. Going to the background starts a time allowance
 * for background tasks and then saves the restorable state; a URL, quick action or user activity
 * arriving there brings the app forward to inactive, is handled, and only then makes it active.
 * Small files in the data directory carry quick actions, restoration data and logs. The object
 * must be owned by a shared_ptr, because notifications and timers take shared or weak references
 * to it.
 */
#include "ui/app/Application.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>

#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/FileSystem.h"
#include "base/Json.h"
#include "base/KeyedArchiver.h"
#include "base/KeyedUnarchiver.h"
#include "base/Logger.h"
#include "base/MainThread.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "ui/app/ApplicationDelegate.h"
#include "ui/app/RestorationCoordinator.h"
#include "ui/app/UserActivity.h"
#include "ui/controllers/ViewController.h"
#include "ui/views/Event.h"
#include "ui/views/Screen.h"
#include "ui/views/Touch.h"
#include "ui/views/Window.h"

namespace ui {

namespace {

const base::Logger& logger() {
    static const base::Logger log("ui", "Application");
    return log;
}

// Empty until shared() or setShared() fills it; returning a reference lets both write to the same
// slot.
std::shared_ptr<Application>& sharedStorage() {
    static std::shared_ptr<Application> application;
    return application;
}

// One runner for the whole process rather than one for each application object. While it is empty,
// rotation turns the screen directly.
Application::SizeTransitionRunner& sizeTransitionRunner() {
    static Application::SizeTransitionRunner runner;
    return runner;
}

constexpr const char* kOpenedURLsFile = "opened-urls.txt";
constexpr const char* kShortcutItemsFile = "shortcut-items.json";
constexpr const char* kRestorationFile = "restoration.archive";
constexpr const char* kTestResultsFile = "test-results.json";
constexpr const char* kFetchLogFile = "background-fetch.log";

std::filesystem::path dataFile(const char* name) {
    return base::applicationDataDirectory() / name;
}

// Called before each write, so the first write also works when the directory does not exist yet.
bool ensureDataDirectory() {
    if (auto error = base::createDirectories(base::applicationDataDirectory())) {
        logger().error("cannot make the data directory: " + error->localizedDescription());
        return false;
    }
    return true;
}

// Failures are logged here, which is why setShortcutItems() and writeTestResults() can ignore the
// result.
bool writeDataFile(const char* name, std::string_view contents) {
    if (!ensureDataDirectory())
        return false;
    if (auto error = base::writeFileAtomically(dataFile(name), contents)) {
        logger().error(std::string("cannot write ") + name + ": " + error->localizedDescription());
        return false;
    }
    return true;
}

bool appendDataLine(const char* name, const std::string& line) {
    if (!ensureDataDirectory())
        return false;
    std::ofstream out(dataFile(name), std::ios::app);
    out << line << '\n';
    // Flushed before the check, because a failed write may only show once the buffer is emptied. A
    // file that could not be opened fails the same check.
    out.flush();
    if (!out) {
        logger().error(std::string("cannot append to ") + name);
        return false;
    }
    return true;
}

void printLine(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    // Flushed line by line, so a reader on the other end of a pipe sees the line without waiting
    // for the buffer to fill.
    std::fflush(stdout);
}

// Three decimals: 1.23456 becomes "1.235". snprintf cuts off anything longer than the buffer.
std::string formatSeconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

const char* stateName(ApplicationState state) {
    switch (state) {
        case ApplicationState::Active:
            return "active";
        case ApplicationState::Inactive:
            return "inactive";
        case ApplicationState::Background:
            return "background";
    }
    return "?";
}

}  // namespace

const char* backgroundFetchResultName(BackgroundFetchResult result) {
    switch (result) {
        case BackgroundFetchResult::NewData:
            return "newData";
        case BackgroundFetchResult::NoData:
            return "noData";
        case BackgroundFetchResult::Failed:
            return "failed";
    }
    return "?";
}

Application::Application() = default;

// The run loop may still hold the timer after this object has let go of it, so it has to be
// stopped explicitly.
Application::~Application() {
    if (allowanceTimer_)
        allowanceTimer_->invalidate();
}

std::shared_ptr<Application> Application::shared() {
    auto& application = sharedStorage();
    // Goes through setShared() so the windows learn their next responder too. The local is a
    // reference to the slot, so it sees the new object on return.
    if (!application)
        setShared(std::make_shared<Application>());
    return application;
}

// Both steps belong together: replacing only the stored object would leave the windows' responder
// chain leading to the previous application.
void Application::setShared(std::shared_ptr<Application> application) {
    sharedStorage() = std::move(application);
    Window::setNextResponderForWindows(sharedStorage());
}

// --- State -------------------------------------------------------------------------

void Application::significantTimeChange() {
    post(SignificantTimeChangeNotification);
}

// Only records and logs the change. The callers tell the delegate and post, since some must do so
// before the state changes and others after.
void Application::setState(ApplicationState state) {
    if (state == state_)
        return;
    logger().info(std::string("state ") + stateName(state_) + " -> " + stateName(state));
    state_ = state;
}

void Application::post(const char* name) {
    // shared_from_this() throws if no shared_ptr owns the application, so nothing may be posted
    // from its constructor.
    base::NotificationCenter::defaultCenter().post(name, shared_from_this());
}

void Application::becomeActive() {
    // The state changes first, so the delegate and observers already read Active.
    setState(ApplicationState::Active);
    if (auto d = delegate())
        d->didBecomeActive(*this);
    post(DidBecomeActiveNotification);
}

void Application::resignActive() {
    // The reverse order of becomeActive(): whoever is told here still sees the old state, and
    // Inactive takes effect only after the notification.
    if (auto d = delegate())
        d->willResignActive(*this);
    post(WillResignActiveNotification);
    setState(ApplicationState::Inactive);
}

// Order matters: stored quick actions, first state, willFinishLaunching, restoration,
// didFinishLaunching, the launch requests, and activation last. Restoration lies between the two
// delegate calls, so the delegate can prepare in the first and find the restored state in the
// second.
void Application::launch(const LaunchOptions& options,
                         const std::shared_ptr<UserActivity>& userActivity,
                         const std::optional<std::vector<uint8_t>>& restorationArchive) {
    if (launched_) {
        logger().error("the application was launched twice; the second launch is ignored");
        return;
    }
    launched_ = true;
    // Loaded before the delegate is called, because loading replaces the list and would otherwise
    // undo items the delegate sets while launching.
    loadShortcutItems();
    bool background = options.launchedIntoBackground || options.launchedForBackgroundFetch;
    // Assigned directly, not through setState(), so this first state is not logged as a change.
    state_ = background ? ApplicationState::Background : ApplicationState::Inactive;
    if (background)
        startBackgroundAllowance();
    if (launchTestName_ && extendedLaunchTestName() == launchTestName_) {
        // Started before the delegate runs, so its launch work counts towards the test's duration.
        startedTest(*launchTestName_);
    }

    auto d = delegate();
    // A false answer skips restoration and the launch requests, but didFinishLaunching, its
    // notification and the activation still follow. Without a delegate both answers count as true.
    bool proceed = d ? d->willFinishLaunching(*this, options) : true;
    if (proceed && restorationArchive)
        restoreApplicationState(*restorationArchive);
    bool finished = d ? d->didFinishLaunching(*this, options) : true;
    proceed = proceed && finished;
    post(DidFinishLaunchingNotification);

    if (proceed) {
        // The URL goes to the delegate directly rather than through openIncomingURL(), so
        // delivering it changes no state.
        if (options.url) {
            OpenURLOptions urlOptions;
            urlOptions.sourceApplication = options.sourceApplication;
            bool handled = d ? d->openURL(*this, *options.url, urlOptions) : false;
            logger().info("launch URL " + options.url->absoluteString() +
                          (handled ? " handled" : " not handled"));
        }
        // On a foreground launch the state is Inactive here, so neither of these two calls
        // activates the app; the single becomeActive() at the end does.
        if (userActivity)
            continueUserActivity(userActivity);
        if (options.shortcutItem)
            performShortcutItem(*options.shortcutItem);
    }
    if (!background)
        becomeActive();
}

void Application::enterBackground() {
    if (state_ == ApplicationState::Background || terminated_)
        return;
    // An active app passes through Inactive first, so the delegate hears willResignActive before
    // didEnterBackground.
    if (state_ == ApplicationState::Active)
        resignActive();
    setState(ApplicationState::Background);
    // The allowance runs from here: didEnterBackground already sees it.
    startBackgroundAllowance();
    if (auto d = delegate())
        d->didEnterBackground(*this);
    post(DidEnterBackgroundNotification);
    // Saved last, so changes made by the delegate and the observers on entering the background are
    // part of the archive.
    preserveApplicationState();
}

// From Background the app takes two steps, from Inactive one. An active app is left alone, and so
// is an inactive one that has not launched yet.
void Application::enterForeground() {
    if (terminated_)
        return;
    if (state_ == ApplicationState::Background) {
        comeForwardIfNeeded();
        becomeActive();
    } else if (state_ == ApplicationState::Inactive && launched_) {
        becomeActive();
    }
}

// Stops at Inactive on purpose: callers deliver their request in between and then call
// becomeActive() themselves. In any state but Background it does nothing, so callers need not
// check.
void Application::comeForwardIfNeeded() {
    if (state_ != ApplicationState::Background)
        return;
    setState(ApplicationState::Inactive);
    // Ended before the delegate is told, so backgroundTimeRemaining() is already unlimited in
    // willEnterForeground.
    stopBackgroundAllowance();
    if (auto d = delegate())
        d->willEnterForeground(*this);
    post(WillEnterForegroundNotification);
}

void Application::terminate() {
    if (terminated_)
        return;
    // Set before anything is called, so a nested terminate() from the delegate or an observer
    // returns at once.
    terminated_ = true;
    if (state_ == ApplicationState::Active)
        resignActive();
    if (auto d = delegate())
        d->willTerminate(*this);
    post(WillTerminateNotification);
    stopBackgroundAllowance();
    // Tasks still open are only logged and dropped; their expiration handlers are not called on
    // this path.
    for (const auto& task : backgroundTasks_) {
        logger().notice("background task \"" + task.name + "\" ends with the app");
    }
    backgroundTasks_.clear();
}

// --- Requests from outside ------------------------------------------------------------

bool Application::openIncomingURL(const base::URL& url, const OpenURLOptions& options) {
    // Read before coming forward, which changes the state. Only an app that came from the
    // background is activated afterwards; one that was merely inactive stays so.
    bool wasBackground = state_ == ApplicationState::Background;
    comeForwardIfNeeded();
    auto d = delegate();
    bool handled = d ? d->openURL(*this, url, options) : false;
    logger().info("URL " + url.absoluteString() + (handled ? " handled" : " not handled"));
    if (wasBackground)
        becomeActive();
    return handled;
}

void Application::performShortcutItem(const ShortcutItem& item,
                                      std::function<void(bool handled)> completion) {
    bool wasBackground = state_ == ApplicationState::Background;
    comeForwardIfNeeded();
    // The flag is shared because a std::function copies its lambda: with a plain bool each copy
    // could call the completion once.
    auto called = std::make_shared<bool>(false);
    std::string type = item.type();
    auto once = [called, type, completion = std::move(completion)](bool handled) {
        if (*called) {
            logger().error("the quick-action completion for " + type + " was called twice");
            return;
        }
        *called = true;
        logger().info("quick action " + type + (handled ? " handled" : " not handled"));
        if (completion)
            completion(handled);
    };
    if (auto d = delegate()) {
        // The delegate may keep the callback and answer later. The activation below does not wait
        // for that answer.
        d->performActionForShortcutItem(*this, item, once);
    } else {
        once(false);
    }
    if (wasBackground)
        becomeActive();
}

bool Application::continueUserActivity(const std::shared_ptr<UserActivity>& activity) {
    if (!activity)
        return false;
    bool wasBackground = state_ == ApplicationState::Background;
    comeForwardIfNeeded();
    bool continued = false;
    if (auto d = delegate()) {
        // Announced before the activity is handed over, so the delegate can prepare for it by
        // type.
        d->willContinueUserActivity(*this, activity->activityType());
        // Holds the activity itself, so the delegate may call the handler after this method has
        // returned. Null entries and objects that cannot restore fail the cast and are skipped.
        ApplicationDelegate::RestorationHandler handler =
            [activity](const std::vector<std::shared_ptr<Responder>>& objects) {
                for (const auto& object : objects) {
                    if (auto* restoring = dynamic_cast<UserActivityRestoring*>(object.get())) {
                        restoring->restoreUserActivityState(activity);
                    }
                }
            };
        continued = d->continueUserActivity(*this, activity, handler);
    }
    logger().info("user activity " + activity->activityType() +
                  (continued ? " continued" : " not continued"));
    if (wasBackground)
        becomeActive();
    return continued;
}

// The completion counts once, however many copies the delegate makes. Without a delegate the
// result is NoData, and it is logged like any other.
void Application::performBackgroundFetch(std::function<void(BackgroundFetchResult)> completion) {
    auto called = std::make_shared<bool>(false);
    // Weak, so a callback the delegate keeps does not prolong the application's life. If the
    // application is gone by then, the log line and the completion still happen and only
    // lastFetchResult_ is left out.
    std::weak_ptr<Responder> weak = weak_from_this();
    auto once = [called, weak, completion = std::move(completion)](BackgroundFetchResult result) {
        if (*called) {
            logger().error("the background-fetch completion was called twice");
            return;
        }
        *called = true;
        std::string line =
            std::to_string(static_cast<int>(result)) + " " + backgroundFetchResultName(result);
        logger().notice("background fetch: " + line);
        appendDataLine(kFetchLogFile, line);
        if (auto self = std::static_pointer_cast<Application>(weak.lock())) {
            self->lastFetchResult_ = result;
        }
        if (completion)
            completion(result);
    };
    if (auto d = delegate()) {
        d->performFetch(*this, once);
    } else {
        once(BackgroundFetchResult::NoData);
    }
}

// --- State preservation ------------------------------------------------------------------

bool Application::preserveApplicationState() {
    auto d = delegate();
    if (!d)
        return false;
    base::KeyedArchiver coder;
    // The delegate gets the coder along with the question, but what it encodes is lost if it
    // answers false, since nothing is written then.
    if (!d->shouldSaveApplicationState(*this, coder))
        return false;
    d->willEncodeRestorableState(*this, coder);
    RestorationCoordinator::shared().preserve(coder);
    auto bytes = coder.encodedData();
    // A view into bytes, not a copy, so bytes must stay in scope until the file is written.
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!writeDataFile(kRestorationFile, text))
        return false;
    logger().info("state preserved to " + dataFile(kRestorationFile).string());
    return true;
}

bool Application::restoreApplicationState(const std::vector<uint8_t>& archive) {
    auto d = delegate();
    if (!d)
        return false;
    auto coder = base::KeyedUnarchiver::fromData(archive);
    // An unreadable archive is logged and otherwise ignored: launch() does not look at the result
    // and goes on without restored state.
    if (!coder.ok()) {
        logger().error("the restoration archive cannot be read: " +
                       coder.error().localizedDescription());
        return false;
    }
    if (!d->shouldRestoreApplicationState(*this, *coder))
        return false;
    // The coordinator restores before didDecodeRestorableState, so the delegate's last step can
    // build on the restored objects.
    RestorationCoordinator::shared().restore(*coder);
    d->didDecodeRestorableState(*this, *coder);
    return true;
}

// --- Windows and events ------------------------------------------------------------------

std::vector<std::shared_ptr<Window>> Application::windows() const {
    return Window::windows();
}

std::shared_ptr<Window> Application::keyWindow() const {
    return Window::keyWindow();
}

// Presses go to the key window alone and are lost when there is none; ignoring interaction does
// not hold them back. Touches are sorted out one by one, then sent on as a single filtered event.
void Application::sendEvent(const Event& event) {
    if (event.type() == Event::Type::Presses) {
        if (auto window = keyWindow())
            window->sendEvent(event);
        return;
    }
    // Only weak references are kept, so entries for finished touches are cleared out here and the
    // list does not grow without end.
    std::erase_if(droppedTouches_, [](const auto& t) { return t.expired(); });
    // A touch dropped once stays dropped for its whole life. Otherwise a window could get the
    // moves and the end of a touch whose beginning it never saw.
    auto isDropped = [&](const std::shared_ptr<Touch>& touch) {
        return std::any_of(droppedTouches_.begin(), droppedTouches_.end(),
                           [&](const auto& t) { return t.lock() == touch; });
    };
    TouchSet delivered;
    std::vector<std::shared_ptr<Window>> targets;
    for (const auto& touch : event.allTouches()) {
        if (isDropped(touch))
            continue;
        // Only new touches are dropped. Those already under way keep going to their window, so it
        // still sees them end.
        if (touch->phase() == Touch::Phase::Began && isIgnoringInteractionEvents()) {
            droppedTouches_.push_back(touch);
            continue;
        }
        std::shared_ptr<Window> window = touch->window();
        if (!window && touch->phase() == Touch::Phase::Began) {
            // Windows fill their screen, so window and screen points agree.
            window = Window::windowForTouchAt(touch->locationInWindow());
            if (!window) {
                droppedTouches_.push_back(touch);
                continue;
            }
            // Fixes the window at the start of the touch, so later phases go there even when the
            // finger moves over another window.
            touch->setWindow(window);
        }
        if (!window)
            continue;
        delivered.push_back(touch);
        // Each window is listed once, in the order its first touch appears, so two fingers in one
        // window cause one delivery.
        if (std::find(targets.begin(), targets.end(), window) == targets.end()) {
            targets.push_back(window);
        }
    }
    if (delivered.empty())
        return;
    // Every target gets the same event with all delivered touches, including those that belong to
    // other windows.
    Event filtered = Event::touches(std::move(delivered), event.timestamp());
    for (const auto& window : targets)
        window->sendEvent(filtered);
}

// A counter, not a switch: two begins need two ends before touches are taken again.
void Application::beginIgnoringInteractionEvents() {
    ++ignoringInteraction_;
}

void Application::endIgnoringInteractionEvents() {
    // An unmatched end is logged and leaves the count at zero, so it cannot cancel a later begin.
    if (ignoringInteraction_ == 0) {
        logger().error("endIgnoringInteractionEvents without a matching begin");
        return;
    }
    --ignoringInteraction_;
}

std::shared_ptr<Responder> Application::nextResponder() const {
    // The cast gives null when there is no delegate or it is not a Responder, and the chain ends
    // here. Returning the application itself would make a walk along the chain go round forever.
    auto next = std::dynamic_pointer_cast<Responder>(delegate());
    // An application that is its own delegate ends the chain here.
    if (next.get() == static_cast<const Responder*>(this)) {
        return nullptr;
    }
    return next;
}

// --- Opening URLs outward ------------------------------------------------------------------

void Application::openURL(const base::URL& url, std::function<void(bool success)> completion) {
    logger().notice("open URL " + url.absoluteString());
    // The URL is recorded in a file and nothing else is launched from here, so success means the
    // line was written. The completion is queued on the main queue and does not run inside this
    // call.
    bool recorded = appendDataLine(kOpenedURLsFile, url.absoluteString());
    if (completion) {
        base::DispatchQueue::main()->async([completion, recorded] { completion(recorded); });
    }
}

// --- Background tasks ----------------------------------------------------------------------

BackgroundTaskIdentifier Application::beginBackgroundTask(std::function<void()> expirationHandler) {
    return beginBackgroundTask(std::string(), std::move(expirationHandler));
}

BackgroundTaskIdentifier Application::beginBackgroundTask(const std::string& name,
                                                          std::function<void()> expirationHandler) {
    // Refused only once the allowance is used up and the app is still in the background. In the
    // foreground a task can begin at any time.
    if (state_ == ApplicationState::Background && backgroundAllowanceExpired_) {
        logger().error("background task \"" + name + "\" refused: no background time is left");
        return BackgroundTaskInvalid;
    }
    BackgroundTask task;
    task.identifier = nextTaskIdentifier_++;
    // An unnamed task is named after its identifier, such as "task 3", so log lines can still tell
    // tasks apart.
    task.name = name.empty() ? "task " + std::to_string(task.identifier) : name;
    task.expirationHandler = std::move(expirationHandler);
    backgroundTasks_.push_back(std::move(task));
    // Read back from the list, because the local task has been moved from by now.
    return backgroundTasks_.back().identifier;
}

void Application::endBackgroundTask(BackgroundTaskIdentifier identifier) {
    // An identifier that is not in the list erases nothing, so ending a task twice has no effect.
    std::erase_if(backgroundTasks_,
                  [&](const BackgroundTask& t) { return t.identifier == identifier; });
}

// Outside the background the answer is the largest double, meaning no limit. Five seconds in, it
// is the allowance less 5, and it stops at zero when the timer fires late.
double Application::backgroundTimeRemaining() const {
    if (state_ != ApplicationState::Background || !backgroundEnteredUptime_) {
        return std::numeric_limits<double>::max();
    }
    double elapsed = base::Clock::current().uptime() - *backgroundEnteredUptime_;
    return std::max(0.0, BackgroundTaskAllowance - elapsed);
}

std::vector<std::string> Application::backgroundTaskNames() const {
    std::vector<std::string> names;
    for (const auto& task : backgroundTasks_)
        names.push_back(task.name);
    return names;
}

void Application::startBackgroundAllowance() {
    // Clears an earlier timer first; left running, it would end the new allowance too soon.
    stopBackgroundAllowance();
    backgroundEnteredUptime_ = base::Clock::current().uptime();
    backgroundAllowanceExpired_ = false;
    std::weak_ptr<Responder> weak = weak_from_this();
    allowanceTimer_ = base::Timer::scheduledTimerWithTimeInterval(
        BackgroundTaskAllowance, false,
        [weak](base::Timer&) {
            if (auto self = std::static_pointer_cast<Application>(weak.lock())) {
                self->backgroundAllowanceExpired();
            }
        },
        base::RunLoopMode::Common);
}

void Application::stopBackgroundAllowance() {
    if (allowanceTimer_)
        allowanceTimer_->invalidate();
    allowanceTimer_ = nullptr;
    // With no entry time, backgroundTimeRemaining() reports no limit, whatever the state.
    backgroundEnteredUptime_.reset();
    backgroundAllowanceExpired_ = false;
}

void Application::backgroundAllowanceExpired() {
    allowanceTimer_ = nullptr;
    // Set before the handlers run, so a handler that tries to begin another task in the background
    // is refused.
    backgroundAllowanceExpired_ = true;
    // Handlers usually end their own task, so walk a copy of the identifiers.
    std::vector<BackgroundTaskIdentifier> identifiers;
    for (const auto& task : backgroundTasks_)
        identifiers.push_back(task.identifier);
    for (BackgroundTaskIdentifier identifier : identifiers) {
        // Searched again for each identifier, because a handler may have erased tasks and moved
        // the rest, which makes older iterators invalid. A task missing here was ended by an
        // earlier handler.
        auto it = std::find_if(backgroundTasks_.begin(), backgroundTasks_.end(),
                               [&](const BackgroundTask& t) { return t.identifier == identifier; });
        if (it == backgroundTasks_.end() || it->expired)
            continue;
        it->expired = true;
        logger().notice("background task \"" + it->name + "\" ran out of time");
        // Copied out, since a handler that ends its own task erases the entry, and with it the
        // stored function that is still running.
        auto handler = it->expirationHandler;
        if (handler)
            handler();
    }
    // What is left after the handlers is only reported. These tasks stay in the list until they
    // are ended or the app terminates.
    for (const auto& task : backgroundTasks_) {
        logger().error("background task \"" + task.name + "\" did not end when its time ran out");
    }
}

// --- Status bar and orientation ------------------------------------------------------------

void Application::setStatusBarStyle(StatusBarStyle style, bool animated) {
    (void)animated;
    statusBarStyle_ = style;
}

void Application::setStatusBarHidden(bool hidden, bool animated) {
    (void)animated;
    statusBarHidden_ = hidden;
}

// The top safe-area inset sets the height when there is one. Without it the bar is 20 points high,
// except on a phone in landscape, where it is 0 and the frame comes out empty, as for a hidden
// bar.
gfx::Rect Application::statusBarFrame() const {
    if (statusBarHidden_)
        return {};
    auto screen = Screen::main();
    double top = screen->safeAreaInsets().top;
    double height = top;
    if (height <= 0) {
        bool phoneLandscape =
            screen->device().idiom == UserInterfaceIdiom::Phone && screen->isLandscape();
        height = phoneLandscape ? 0 : 20;
    }
    if (height <= 0)
        return {};
    return {{0, 0}, {screen->bounds().size.width, height}};
}

InterfaceOrientation Application::statusBarOrientation() const {
    // The screen only knows portrait or landscape, so LandscapeLeft is reported as LandscapeRight.
    return Screen::main()->isLandscape() ? InterfaceOrientation::LandscapeRight
                                         : InterfaceOrientation::Portrait;
}

InterfaceOrientationMask Application::supportedInterfaceOrientationsForWindow(
    const Window* window) const {
    if (auto d = delegate()) {
        // The delegate takes a non-const application, while this query is const for its callers.
        auto& self = const_cast<Application&>(*this);
        if (auto mask = d->supportedInterfaceOrientations(self, window))
            return *mask;
    }
    // Reached when there is no delegate or it gives no mask. A null window, or one without a
    // screen, falls back to the main screen.
    auto screen = window && window->screen() ? window->screen() : Screen::main();
    return screen->device().idiom == UserInterfaceIdiom::Pad
               ? InterfaceOrientationMaskAll
               : InterfaceOrientationMaskAllButUpsideDown;
}

// Answers false only when the orientation is not allowed. A screen already turned the right way
// gives true without any transition.
bool Application::rotateToInterfaceOrientation(InterfaceOrientation orientation) {
    auto screen = Screen::main();
    auto key = keyWindow();
    InterfaceOrientationMask mask = supportedInterfaceOrientationsForWindow(key.get());
    // The window's top full-screen controller has its say as well.
    if (key) {
        if (auto controllers = ViewController::supportedInterfaceOrientationsForWindow(*key)) {
            // Both sides must agree: if the delegate allows landscape but the controllers only
            // portrait, a turn to landscape is refused.
            mask &= *controllers;
        }
    }
    if (!(mask & maskForInterfaceOrientation(orientation)))
        return false;
    // Both landscape sides map to one screen orientation, so going from LandscapeLeft to
    // LandscapeRight ends at the check below.
    ScreenOrientation target = orientation == InterfaceOrientation::LandscapeLeft ||
                                       orientation == InterfaceOrientation::LandscapeRight
                                   ? ScreenOrientation::Landscape
                                   : ScreenOrientation::Portrait;
    if (target == screen->orientation())
        return true;
    // The screen has not turned yet, so its present size is swapped: 390 x 844 becomes 844 x 390.
    gfx::Size newSize = screen->bounds().size;
    std::swap(newSize.width, newSize.height);
    std::vector<std::shared_ptr<Window>> onScreen;
    for (const auto& window : windows()) {
        if (window->screen() == screen)
            onScreen.push_back(window);
    }
    // Measured before the turn for the comparison at the end. On a phone without a top inset it
    // goes from 20 to 0 when turned to landscape.
    double barHeight = statusBarFrame().height();
    auto turn = [screen, target] { screen->setOrientation(target); };
    // The runner is handed the turn as a function, so it can do work both before and after the
    // screen changes.
    if (auto& runner = sizeTransitionRunner()) {
        runner(onScreen, newSize, turn);
    } else {
        turn();
    }
    // A runner that forgot to turn the screen still leaves it turned.
    if (screen->orientation() != target)
        turn();
    if (statusBarFrame().height() != barHeight) {
        base::NotificationCenter::defaultCenter().post(
            StatusBarHeightDidChangeNotification, shared_from_this(),
            {{StatusBarHeightChangeDurationKey, RotationDuration}});
    }
    return true;
}

void Application::setSizeTransitionRunner(SizeTransitionRunner runner) {
    sizeTransitionRunner() = std::move(runner);
}

// --- Quick actions -------------------------------------------------------------------------

void Application::setShortcutItems(std::vector<ShortcutItem> items) {
    shortcutItems_ = std::move(items);
    // Written at once, so loadShortcutItems() finds the list at the next launch.
    writeDataFile(kShortcutItemsFile, ShortcutItem::jsonFromItems(shortcutItems_));
}

// A missing file is normal and passes silently; one that does not parse is logged. Either way the
// current list stays as it is.
void Application::loadShortcutItems() {
    auto path = dataFile(kShortcutItemsFile);
    if (!base::fileExists(path))
        return;
    auto text = base::readFile(path, 1 << 20);
    if (!text.ok())
        return;
    auto items = ShortcutItem::itemsFromJSON(*text);
    if (!items.ok()) {
        logger().error("the quick-action file cannot be read: " +
                       items.error().localizedDescription());
        return;
    }
    shortcutItems_ = std::move(*items);
}

// --- Performance tests ---------------------------------------------------------------------

bool Application::runTest(const std::string& name, const base::Value& options) {
    // launch() starts this test's clock itself, so it is accepted here without asking the
    // delegate.
    if (extendedLaunchTestName() == name)
        return true;
    auto d = delegate();
    return d ? d->runTest(*this, name, options) : false;
}

void Application::runMainLoopFor(double seconds) {
    BASE_ASSERT_MAIN_THREAD();
    // Written as a negation so that NaN is turned away along with zero and negative values.
    if (!(seconds > 0))
        return;
    // An installed runner takes over completely, ahead of both clock cases.
    if (mainLoopRunner_) {
        mainLoopRunner_(seconds);
        return;
    }
    auto& clock = base::Clock::current();
    // A manual clock does not move by itself, so it is advanced in one step and the work then due
    // is run, without any real waiting.
    if (clock.isManual()) {
        static_cast<base::ManualClock&>(clock).advance(seconds);
        base::RunLoop::main().runUntilIdle();
        return;
    }
    // The condition is never true, so only the time limit ends the loop.
    base::RunLoop::main().runUntil([] { return false; }, seconds);
}

// Searched from the newest back, because a name may be run several times. The pointer leads into
// the vector and is no longer valid after the next startedTest().
const Application::TestResult* Application::testResult(const std::string& name) const {
    for (auto it = testResults_.rbegin(); it != testResults_.rend(); ++it) {
        if (it->name == name)
            return &*it;
    }
    return nullptr;
}

void Application::startedTest(const std::string& name) {
    TestResult result;
    result.name = name;
    result.startUptime = base::Clock::current().uptime();
    testResults_.push_back(std::move(result));
    printLine("Test " + name + " started");
    // Saved at the start as well, so a process that dies during the test leaves it behind as
    // "running".
    writeTestResults();
}

void Application::finishedTest(const std::string& name, const base::Value& extraResults) {
    auto* running = const_cast<TestResult*>(testResult(name));
    if (!running || running->status != TestResult::Status::Running) {
        logger().error("test " + name + " finished without starting");
        // A finish without a start still gets an entry, with a duration close to zero. A second
        // finish of the same run comes here too, as its status is no longer Running.
        startedTest(name);
        // Taken afresh from the end, because the push may have moved the vector's elements.
        running = &testResults_.back();
    }
    running->status = TestResult::Status::Finished;
    running->duration = base::Clock::current().uptime() - running->startUptime;
    running->extraResults = extraResults;
    printLine("Test " + name + " finished in " + formatSeconds(*running->duration) + " s");
    writeTestResults();
}

// Failing without a start is accepted without an error, so a test that could not even begin is
// still recorded as failed.
void Application::failedTest(const std::string& name, const std::optional<std::string>& failure) {
    auto* running = const_cast<TestResult*>(testResult(name));
    if (!running || running->status != TestResult::Status::Running) {
        startedTest(name);
        running = &testResults_.back();
    }
    running->status = TestResult::Status::Failed;
    running->duration = base::Clock::current().uptime() - running->startUptime;
    running->failure = failure;
    printLine("Test " + name + " failed" + (failure ? ": " + *failure : std::string()));
    writeTestResults();
}

// Rewrites the whole list each time, repeated names included, so the file describes all runs so
// far.
void Application::writeTestResults() const {
    base::Value tests = base::Value::array();
    for (const TestResult& r : testResults_) {
        base::Value entry = base::Value::dictionary();
        entry.set("name", r.name);
        const char* status = r.status == TestResult::Status::Running    ? "running"
                             : r.status == TestResult::Status::Finished ? "finished"
                                                                        : "failed";
        entry.set("status", status);
        // Keys without a value are left out rather than written as null: a running test has no
        // duration yet.
        if (r.duration)
            entry.set("duration", *r.duration);
        if (!r.extraResults.isNull())
            entry.set("extraResults", r.extraResults);
        if (r.failure)
            entry.set("failure", *r.failure);
        tests.append(entry);
    }
    base::Value root = base::Value::dictionary({{"tests", tests}});
    writeDataFile(kTestResultsFile, base::toJSON(root, true) + "\n");
}

}  // namespace ui
