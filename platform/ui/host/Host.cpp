/*
 * Runs an app from its options to an exit code. A Session reads the option files, installs clock,
 * locale, time zone, screen and data directory for the run, then builds the application, a
 * headless or window driver and a touch injector. Launch, script events and a named test follow in
 * that order, each letting time pass through the driver so the app can react. Screenshot and dump
 * come last, before the app terminates and the installed settings are put back.
 */
#include "ui/host/Host.h"

#include <cmath>
#include <cstdio>
#include <iostream>

#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/FileSystem.h"
#include "base/Json.h"
#include "base/Locale.h"
#include "base/Logger.h"
#include "base/NotificationCenter.h"
#include "base/ObserverToken.h"
#include "base/RunLoop.h"
#include "base/TimeZone.h"
#include "ui/app/Application.h"
#include "ui/app/ApplicationDelegate.h"
#include "ui/app/UserActivity.h"
#include "ui/host/HeadlessDriver.h"
#include "ui/host/KeyInput.h"
#include "ui/host/Script.h"
#include "ui/host/TouchInjector.h"
#include "ui/host/ViewTreeDump.h"
#include "ui/host/WindowDriver.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace ui::host {

namespace {

const base::Logger& logger() {
    static const base::Logger log("ui", "Host");
    return log;
}

// 64 MiB, or 67,108,864 bytes, the size limit given for each option file and for the shortcut
// list.
constexpr size_t kMaxOptionFileSize = 64u << 20;

void printError(const std::string& message) {
    std::cerr << message << std::endl;
}

// An identifier without a language code counts as left to right.
TraitEnvironmentLayoutDirection directionOfLocale(const std::string& identifier) {
    auto language = base::Locale(identifier).languageCode();
    bool rtl = language && base::Locale::characterDirectionForLanguage(*language) ==
                               base::Locale::LanguageDirection::RightToLeft;
    return rtl ? TraitEnvironmentLayoutDirection::RightToLeft
               : TraitEnvironmentLayoutDirection::LeftToRight;
}

// The process-wide settings a run changes, put back when it ends.
struct SavedSettings {
    // These initialisers run while the Session is constructed, before installSettings changes
    // anything, so they hold the values to return to.
    std::shared_ptr<base::Clock> clock = base::Clock::currentShared();
    base::Locale locale = base::Locale::current();
    base::TimeZone timeZone = base::TimeZone::current();
    std::shared_ptr<Screen> screen = Screen::main();
    std::filesystem::path dataDirectory = base::applicationDataDirectory();
};

// Everything read from the files the options name, before the app starts.
struct Inputs {
    std::vector<ScriptEvent> script;
    std::shared_ptr<UserActivity> activity;
    std::optional<std::vector<uint8_t>> restorationArchive;
    base::Value testOptions = base::Value::dictionary();
};

// Serves a single run: run() uses up the factories' products and takes everything down again
// before it returns.
class Session {
  public:
    Session(const HostOptions& options,
            ApplicationDelegateFactory makeDelegate,
            ApplicationFactory makeApplication)
        : options_(options),
          makeDelegate_(std::move(makeDelegate)),
          makeApplication_(std::move(makeApplication)) {}

    int run();

  private:
    // Reads the option files; the exit code on failure.
    std::optional<int> readInputs();
    void installSettings();
    void restoreSettings();
    void launch();
    void settle() { driver_->advance(SettleFrames * Driver::FrameInterval); }
    void play(const ScriptEvent& event);
    void forcePress(const ScriptEvent& event);
    void runFetch();
    void runTest();
    void rotate();
    void changeLocale(const std::string& identifier);
    ShortcutItem shortcutItemOfType(const std::string& type) const;
    bool writeScreenshot(const std::filesystem::path& path);
    bool writeDump(const std::filesystem::path& path);
    std::vector<gfx::Point> pinchPoints(gfx::Point centre, double halfDistance) const;

    // A reference, so the options must outlive the Session.
    const HostOptions& options_;
    ApplicationDelegateFactory makeDelegate_;
    ApplicationFactory makeApplication_;
    Inputs inputs_;
    SavedSettings saved_;
    std::shared_ptr<Screen> screen_;
    // Stays null in window mode, which is how restoreSettings knows that the shared clock was not
    // replaced.
    std::shared_ptr<base::ManualClock> clock_;
    std::unique_ptr<Driver> driver_;
    std::shared_ptr<Application> application_;
    std::shared_ptr<base::ObserverToken> timeZoneObserver_;
    std::shared_ptr<ApplicationDelegate> delegate_;
    std::unique_ptr<TouchInjector> injector_;
    // Failed outputs and tests set this to 1 without stopping the run, so later steps still
    // happen.
    int exitCode_ = 0;
};

// Stops at the first file that fails, having printed why. A script that does not parse gives 1,
// and the other failures give 2. Nothing process-wide has changed at this point, so the caller can
// return the code without restoring anything.
std::optional<int> Session::readInputs() {
    if (options_.scriptFile) {
        auto text = base::readFile(*options_.scriptFile, kMaxOptionFileSize);
        if (!text.ok()) {
            printError("--script: cannot read " + options_.scriptFile->string() + ": " +
                       text.error().localizedDescription());
            return 2;
        }
        ScriptError error;
        auto events = parseScript(*text, error);
        if (!events) {
            printError(options_.scriptFile->string() + ":" + std::to_string(error.line) + ": " +
                       error.message);
            return 1;
        }
        inputs_.script = std::move(*events);
    }
    if (options_.activityFile) {
        auto text = base::readFile(*options_.activityFile, kMaxOptionFileSize);
        if (!text.ok()) {
            printError("--activity: cannot read " + options_.activityFile->string() + ": " +
                       text.error().localizedDescription());
            return 2;
        }
        auto activity = UserActivity::fromJSON(*text);
        if (!activity.ok()) {
            printError("--activity: " + options_.activityFile->string() + ": " +
                       activity.error().localizedDescription());
            return 2;
        }
        inputs_.activity = *activity;
    }
    if (options_.restoreFile) {
        auto bytes = base::readFile(*options_.restoreFile, kMaxOptionFileSize);
        if (!bytes.ok()) {
            printError("--restore: cannot read " + options_.restoreFile->string() + ": " +
                       bytes.error().localizedDescription());
            return 2;
        }
        inputs_.restorationArchive = std::vector<uint8_t>(bytes->begin(), bytes->end());
    }
    if (options_.testOptionsFile) {
        auto text = base::readFile(*options_.testOptionsFile, kMaxOptionFileSize);
        // Carries a read error over into the JSON result, so the one check below covers an
        // unreadable file, bad JSON and JSON that is not an object.
        auto value = text.ok() ? base::parseJSON(*text) : base::Result<base::Value>(text.error());
        if (!value.ok() || !value->isDictionary()) {
            printError("--test-options: " + options_.testOptionsFile->string() +
                       " is not a readable JSON object");
            return 2;
        }
        inputs_.testOptions = *value;
    }
    return std::nullopt;
}

// The order matters: the data directory is chosen before it is created, and the locale is set
// before the screen's traits are built from it. The screen becomes the main one only when its
// traits are complete.
void Session::installSettings() {
    if (options_.dataDirectory)
        base::setApplicationDataDirectory(*options_.dataDirectory);
    // A failure here is only logged, and the run goes on.
    if (auto error = base::createDirectories(base::applicationDataDirectory())) {
        logger().error("cannot make the data directory " +
                       base::applicationDataDirectory().string() + ": " +
                       error->localizedDescription());
    }
    if (options_.isHeadless()) {
        // Without --now the run starts at the present, to the whole second;
        // from there only the script and the frames move the clock.
        base::Date start = options_.now.value_or(
            base::Date(std::floor(base::SystemClock().now().timeIntervalSinceReferenceDate())));
        // A present of 1000.73 s after the reference date starts the clock at 1000.
        clock_ = std::make_shared<base::ManualClock>(start);
        base::Clock::setCurrent(clock_);
    } else if (options_.now) {
        logger().notice("--now is for headless runs; the window runs on the system clock");
    }
    if (options_.timeZone)
        base::TimeZone::setDefault(*base::TimeZone::named(*options_.timeZone));
    if (options_.locale)
        base::Locale::setCurrent(base::Locale(*options_.locale));

    screen_ = std::make_shared<Screen>(options_.device, options_.orientation);
    std::vector<TraitCollection> traits = {
        TraitCollection::withUserInterfaceStyle(options_.dark ? UserInterfaceStyle::Dark
                                                              : UserInterfaceStyle::Light),
        TraitCollection::withLayoutDirection(
            directionOfLocale(base::Locale::current().identifier())),
        TraitCollection::withPreferredContentSizeCategory(
            options_.contentSize.value_or(gfx::ContentSizeCategory::Large)),
    };
    screen_->setSystemTraits(TraitCollection::traitCollectionWithTraitsFromCollections(traits));
    Screen::setMain(screen_);
}

// Undoes installSettings, putting each optional setting back under the same condition that
// installed it. The shared application and the current activity are cleared first, so neither
// outlives the run.
void Session::restoreSettings() {
    Application::setShared(nullptr);
    UserActivity::resetCurrent();
    Screen::setMain(saved_.screen);
    if (options_.locale)
        base::Locale::setCurrent(saved_.locale);
    if (options_.timeZone)
        base::TimeZone::setDefault(saved_.timeZone);
    if (clock_)
        base::Clock::setCurrent(saved_.clock);
    if (options_.dataDirectory) {
        // Back to the default when the default was in force.
        base::setApplicationDataDirectory({});
        // Only a directory other than the default is set explicitly again.
        if (base::applicationDataDirectory() != saved_.dataDirectory) {
            base::setApplicationDataDirectory(saved_.dataDirectory);
        }
    }
}

// Reads the list anew on each call, so a script event finds items the app has stored since launch.
// An unreadable file, bad JSON and an unlisted type all end in a bare item that carries just the
// type.
ShortcutItem Session::shortcutItemOfType(const std::string& type) const {
    auto path = base::applicationDataDirectory() / "shortcut-items.json";
    if (auto text = base::readFile(path, kMaxOptionFileSize); text.ok()) {
        if (auto items = ShortcutItem::itemsFromJSON(*text); items.ok()) {
            for (const ShortcutItem& item : *items) {
                if (item.type() == type)
                    return item;
            }
        }
    }
    return ShortcutItem(type, "");
}

// Launches the app, runs what the launch posted, then performs the background fetch if asked for,
// and finally lets some frames pass so that the first script event meets a settled screen.
void Session::launch() {
    LaunchOptions launchOptions;
    launchOptions.url = options_.openURL;
    if (options_.shortcutType)
        launchOptions.shortcutItem = shortcutItemOfType(*options_.shortcutType);
    // The launch options carry only the type; the activity itself is passed to launch separately.
    if (inputs_.activity)
        launchOptions.userActivityType = inputs_.activity->activityType();
    // One option sets both flags, so a background launch is always one for a fetch.
    launchOptions.launchedIntoBackground = options_.backgroundLaunch;
    launchOptions.launchedForBackgroundFetch = options_.backgroundLaunch;
    application_->launch(launchOptions, inputs_.activity, inputs_.restorationArchive);
    // A new time zone may begin a new day for the app.
    std::weak_ptr<Application> weakApplication = application_;
    // The token lives as long as the Session, longer than the application. The weak pointer keeps
    // the observer from holding the application alive and makes a late notification do nothing.
    timeZoneObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        base::TimeZone::systemTimeZoneDidChangeNotification, nullptr, base::DispatchQueue::main(),
        [weakApplication](const base::Notification&) {
            if (auto application = weakApplication.lock())
                application->significantTimeChange();
        });
    base::RunLoop::main().runUntilIdle();
    if (options_.backgroundLaunch)
        runFetch();
    settle();
}

void Session::runFetch() {
    bool done = false;
    application_->performBackgroundFetch([&done](BackgroundFetchResult) { done = true; });
    // Counts the time handed to the driver, not wall-clock time, so a headless wait depends only
    // on frames. A fetch that completed at once takes no frames, and a closed window ends the wait
    // early.
    double waited = 0;
    while (!done && waited < Application::BackgroundFetchAllowance && !driver_->closeRequested()) {
        driver_->advance(Driver::FrameInterval);
        waited += Driver::FrameInterval;
    }
    if (!done) {
        logger().error("the background fetch did not complete within " +
                       std::to_string(static_cast<int>(Application::BackgroundFetchAllowance)) +
                       " s");
    }
}

// Turns to the other orientation. From landscape only portrait is tried; from portrait
// LandscapeLeft is tried only if the app refuses LandscapeRight. If all are refused, the screen
// stays as it is and a notice is logged.
void Session::rotate() {
    bool landscape = screen_->isLandscape();
    bool turned =
        landscape
            ? application_->rotateToInterfaceOrientation(InterfaceOrientation::Portrait)
            : (application_->rotateToInterfaceOrientation(InterfaceOrientation::LandscapeRight) ||
               application_->rotateToInterfaceOrientation(InterfaceOrientation::LandscapeLeft));
    if (!turned)
        logger().notice("rotate: the app does not support the other orientation");
}

// The layout direction follows the language, so going from "en" to "ar" also mirrors the
// interface.
void Session::changeLocale(const std::string& identifier) {
    base::Locale::setCurrent(base::Locale(identifier));
    screen_->updateSystemTraits(
        TraitCollection::withLayoutDirection(directionOfLocale(identifier)));
}

// The fingers lie on a horizontal line: centre (100, 200) with half distance 50 gives (50, 200)
// and (150, 200).
std::vector<gfx::Point> Session::pinchPoints(gfx::Point centre, double halfDistance) const {
    return {{centre.x - halfDistance, centre.y}, {centre.x + halfDistance, centre.y}};
}

// Lays out first, so the picture shows changes made since the last frame. A failed write makes the
// exit code 1 but does not end the script.
bool Session::writeScreenshot(const std::filesystem::path& path) {
    layoutWindows(screen_);
    auto image = Window::snapshotScreen(screen_);
    if (auto error = image->writePNG(path.string())) {
        printError("screenshot: cannot write " + path.string() + ": " +
                   error->localizedDescription());
        exitCode_ = 1;
        return false;
    }
    return true;
}

// Lays out first for the same reason as the screenshot, so the dumped frames are current.
bool Session::writeDump(const std::filesystem::path& path) {
    layoutWindows(screen_);
    if (auto error = base::writeFileAtomically(path, dumpScreenJSON(screen_))) {
        printError("dump: cannot write " + path.string() + ": " + error->localizedDescription());
        exitCode_ = 1;
        return false;
    }
    return true;
}

// Presses in small steps with a force that depends on the elapsed share t of the duration. A
// commit has force 0.3 at t = 0.15, 0.6 from t = 0.3 to 0.6, 0.8 at t = 0.8 and 1 at the end. The
// other kinds stay at 0.6. A hold returns with the finger still down, for a following drag to pick
// up.
void Session::forcePress(const ScriptEvent& event) {
    using Force = ScriptEvent::Force;
    if (!injector_->begin({event.point}))
        return;
    // Up to a peek's force in the first 30 %, held; a commit presses on to full
    // force over the last 40 %.
    constexpr double kPeekForce = 0.6;
    auto forceAt = [&](double t) {
        double force = kPeekForce * std::min(1.0, t / 0.3);
        if (event.force == Force::Commit && t > 0.6)
            force = kPeekForce + (1 - kPeekForce) * (t - 0.6) / 0.4;
        return force;
    };
    double seconds = event.milliseconds / 1000.0;
    // Rounds to whole steps and then divides the duration by them, so the total is kept: 40 ms
    // becomes 2 steps of 20 ms. The minimum of 1 keeps a duration of zero from dividing by zero
    // and still delivers the final force.
    int steps = std::max(1, static_cast<int>(std::lround(seconds / Driver::FrameInterval)));
    for (int i = 1; i <= steps && !driver_->closeRequested(); ++i) {
        driver_->advance(seconds / steps);
        injector_->press(forceAt(static_cast<double>(i) / steps));
    }
    if (event.force != Force::Hold)
        injector_->end();
}

void Session::play(const ScriptEvent& event) {
    using Kind = ScriptEvent::Kind;
    auto toSeconds = [](double milliseconds) { return milliseconds / 1000.0; };
    // A finger held by "forcepress … hold" goes on with a drag and lifts before
    // any other touch.
    bool touchEvent = event.kind == Kind::Tap || event.kind == Kind::Press ||
                      event.kind == Kind::ForcePress || event.kind == Kind::Pinch;
    // A drag is left out of the list because it continues a held finger instead of lifting it.
    if (touchEvent && injector_->isDown())
        injector_->end();
    switch (event.kind) {
        case Kind::Tap:
            // When begin refuses the touch there is nothing to lift, so the frames and the end are
            // skipped as well.
            if (injector_->begin({event.point})) {
                driver_->advance(TapFrames * Driver::FrameInterval);
                injector_->end();
            }
            break;
        case Kind::Press:
            if (injector_->begin({event.point})) {
                driver_->advance(toSeconds(event.milliseconds));
                injector_->end();
            }
            break;
        case Kind::ForcePress:
            forcePress(event);
            break;
        case Kind::Drag:
        case Kind::Pinch: {
            bool drag = event.kind == Kind::Drag;
            constexpr double kHalf = 50;
            // Maps progress from 0 to 1 to finger positions, so drag and pinch share one loop. A
            // pinch with scale 2 takes the half distance from 50 to 100, and the fingers from 100
            // to 200 points apart; a scale of 0.5 brings them to 50.
            auto at = [&](double t) {
                if (drag) {
                    return std::vector<gfx::Point>{
                        {event.point.x + (event.endPoint.x - event.point.x) * t,
                         event.point.y + (event.endPoint.y - event.point.y) * t}};
                }
                return pinchPoints(event.point, kHalf + (kHalf * event.scale - kHalf) * t);
            };
            // A held finger is already down, so no new touch begins, and its first move goes
            // straight to the first step on the drag's path.
            bool held = drag && injector_->isDown();
            if (!held && !injector_->begin(at(0)))
                break;
            double seconds = toSeconds(event.milliseconds);
            int steps = std::max(1, static_cast<int>(std::lround(seconds / Driver::FrameInterval)));
            for (int i = 1; i <= steps && !driver_->closeRequested(); ++i) {
                driver_->advance(seconds / steps);
                // Time passes before each move, so every position arrives with a later timestamp
                // and velocities come out finite. The last step has t = 1 and lands exactly on the
                // end point.
                injector_->move(at(static_cast<double>(i) / steps));
            }
            injector_->end();
            break;
        }
        case Kind::Type:
            // The keys go out back to back, without frames between them.
            for (const Key& key : keysForText(event.text))
                injector_->sendKey(key);
            break;
        case Kind::Key:
            injector_->sendKey(event.key);
            break;
        case Kind::Wait:
            driver_->advance(toSeconds(event.milliseconds));
            // Returns without the closing settle, so the clock moves by just the time the script
            // asked for.
            return;
        case Kind::Settle:
            driver_->settle(toSeconds(event.milliseconds));
            return;
        case Kind::Rotate:
            rotate();
            break;
        case Kind::Background:
            application_->enterBackground();
            break;
        case Kind::Foreground:
            application_->enterForeground();
            break;
        case Kind::Fetch:
            runFetch();
            break;
        case Kind::Shake:
            application_->motionShake();
            break;
        case Kind::URL:
            application_->openIncomingURL(*base::URL::parse(event.text));
            break;
        case Kind::Shortcut:
            application_->performShortcutItem(shortcutItemOfType(event.text));
            break;
        case Kind::Locale:
            changeLocale(event.text);
            break;
        case Kind::Screenshot:
            writeScreenshot(event.text);
            break;
        case Kind::Dump:
            writeDump(event.text);
            break;
    }
    // Gives the app a few frames to respond before the next event or output.
    settle();
}

// Starts the named test and advances frame by frame until it has a result, the timeout passes or
// the window closes. The exit code stays as it was only if the test ends as Finished.
void Session::runTest() {
    const std::string& name = *options_.runTest;
    if (!application_->runTest(name, inputs_.testOptions)) {
        printError("test " + name + " did not start");
        exitCode_ = 1;
        return;
    }
    // A missing result counts as still running, so the loop also waits for a test that has not
    // reported yet.
    auto ended = [&] {
        const auto* result = application_->testResult(name);
        return result && result->status != Application::TestResult::Status::Running;
    };
    double waited = 0;
    while (!ended() && waited < TestTimeout && !driver_->closeRequested()) {
        driver_->advance(Driver::FrameInterval);
        waited += Driver::FrameInterval;
    }
    if (!ended())
        application_->failedTest(name, std::string("timed out"));
    const auto* result = application_->testResult(name);
    // Read again, because failedTest may have changed the result since the loop.
    if (!result || result->status != Application::TestResult::Status::Finished)
        exitCode_ = 1;
}

// Builds in order of dependence: settings, application, delegate, driver, injector. Once the
// driver has started, everything down to the teardown is reached on each path, since failures
// after that point only set the exit code.
int Session::run() {
    if (auto code = readInputs())
        return *code;
    installSettings();

    application_ = makeApplication_ ? makeApplication_() : std::make_shared<Application>();
    Application::setShared(application_);
    if (makeDelegate_) {
        delegate_ = makeDelegate_();
    } else {
        // Without a factory the application may be its own delegate; if it does not implement the
        // interface, the cast gives null and no delegate is set.
        delegate_ = std::dynamic_pointer_cast<ApplicationDelegate>(application_);
    }
    if (delegate_)
        application_->setDelegate(delegate_);
    application_->setLaunchTestName(options_.runTest);
    // Looks up driver_ when called, not now, so it can be installed before the driver exists. It
    // captures this and must be removed before the driver is destroyed.
    application_->setMainLoopRunner([this](double seconds) { driver_->advance(seconds); });

    std::error_code ignored;
    // The error-code overload does not throw for a failed lookup but returns an empty path, which
    // leads to the fallback name.
    std::string programName = std::filesystem::read_symlink("/proc/self/exe", ignored).filename();
    if (programName.empty())
        programName = "app";
    if (options_.isHeadless()) {
        driver_ = std::make_unique<HeadlessDriver>(clock_, screen_);
    } else {
        driver_ = std::make_unique<WindowDriver>(application_, screen_, programName);
    }
    injector_ = std::make_unique<TouchInjector>(application_, screen_);

    std::string error;
    // The app has not launched yet, so this path only releases the objects and restores the
    // settings, without calling terminate.
    if (!driver_->start(error)) {
        printError(error);
        driver_.reset();
        injector_.reset();
        delegate_.reset();
        application_.reset();
        restoreSettings();
        return 1;
    }

    launch();
    for (const ScriptEvent& event : inputs_.script) {
        if (driver_->closeRequested())
            break;
        play(event);
    }
    if (options_.runTest && !driver_->closeRequested())
        runTest();
    // A window stays open for the user only if no script, test, screenshot or dump was requested;
    // otherwise the run ends by itself.
    bool interactive =
        !options_.scriptFile && !options_.runTest && !options_.screenshotPath && !options_.dumpPath;
    if (!driver_->isHeadless() && interactive)
        driver_->runUntilClosed();
    // Taken after the script and the test but before terminate, so the output shows the final
    // state of a living app.
    if (options_.screenshotPath)
        writeScreenshot(*options_.screenshotPath);
    if (options_.dumpPath)
        writeDump(*options_.dumpPath);
    // Lifts a finger that a final "forcepress … hold" may have left down.
    injector_->end();

    application_->terminate();
    application_->setMainLoopRunner(nullptr);
    // Runs what terminate posted while the driver, delegate and application still exist.
    base::RunLoop::main().runUntilIdle();

    injector_.reset();
    driver_.reset();
    delegate_.reset();
    application_.reset();
    // Comes after the objects are released, so what they do on destruction still sees the run's
    // own clock, locale and screen.
    restoreSettings();
    return exitCode_;
}

}  // namespace

int run(const HostOptions& options,
        ApplicationDelegateFactory makeDelegate,
        ApplicationFactory makeApplication) {
    // The Session stays within this call, so its reference to options remains valid throughout.
    Session session(options, std::move(makeDelegate), std::move(makeApplication));
    return session.run();
}

int main(int argc,
         char** argv,
         ApplicationDelegateFactory makeDelegate,
         ApplicationFactory makeApplication) {
    // Skips the program name. With argc 0 both ends equal argv and the list is empty.
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "app";
    HostOptionsError error;
    auto options = parseHostOptions(arguments, error);
    // Bad options print the error and the usage to stderr and give 2, while requested help goes to
    // stdout and gives 0, so scripts can tell the two apart.
    if (!options) {
        printError(program + ": " + error.message);
        printError(hostUsage(program));
        return 2;
    }
    if (options->help) {
        std::fputs(hostUsage(program).c_str(), stdout);
        return 0;
    }
    return run(*options, std::move(makeDelegate), std::move(makeApplication));
}

}  // namespace ui::host
