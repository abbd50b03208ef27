/*
 * Turns the health store's completion callbacks into plain blocking calls, collects log lines, and
 * builds the surroundings in which a test runs either the whole app or one screen. The store
 * helpers each wait on a promise that the callback fulfils. HealthAppRun and ScreenTestEnvironment
 * both redirect process-wide settings, such as the resource path, to folders of the test, so these
 * must be put back before another test starts: the destructor does so for the former, an explicit
 * tearDown() for the latter. Behaviour settings take effect only on a reload, which the two
 * classes do at different moments.
 */
#include "support/HealthTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <future>

#include "base/Bundle.h"
#include "base/FileSystem.h"
#include "base/Locale.h"
#include "base/Logger.h"
#include "base/UserDefaults.h"
#include "contacts/CNContactStore.h"
#include "health/PVBehavior.h"
#include "health/PVObjectType.h"
#include "health/PVQuantity.h"
#include "health/PVUnit.h"
#include "support/TempDir.h"
#include "ui/controls/AlertAction.h"

namespace health_testing {

void chooseAlertAction(const std::shared_ptr<ui::AlertController>& alert,
                       const std::string& title) {
    // Returning right after the choice means that the first of two equal titles wins, and that the
    // list is not walked further once the action has run.
    for (const auto& action : alert->actions()) {
        if (action->title() == title)
            return alert->chooseAction(action);
    }
    // ADD_FAILURE marks the test as failed but lets it go on, so the caller's later lines still
    // run.
    ADD_FAILURE() << "no action " << title;
}

std::optional<health::PVMedicalIDData> fetchMedicalID(
    const std::shared_ptr<health::PVHealthStore>& store) {
    // The callback captures this local promise by reference, which works because the function
    // blocks until the value is set. A callback that is never called would hang the test here.
    std::promise<std::optional<health::PVMedicalIDData>> done;
    store->fetchMedicalIDDataWithCompletion(
        [&](auto record, std::optional<base::Error>) { done.set_value(record); });
    return done.get_future().get();
}

void updateMedicalID(const std::shared_ptr<health::PVHealthStore>& store,
                     health::PVMedicalIDData record) {
    std::promise<void> done;
    // Both callback arguments are ignored: this waits for the update to finish but doesn't report
    // whether it succeeded. A test that cares has to fetch the record again.
    store->updateMedicalIDData(std::move(record), [&](bool, auto) { done.set_value(); });
    done.get_future().get();
}

void save(const std::shared_ptr<health::PVHealthStore>& store,
          std::vector<health::PVObjectPtr> objects) {
    std::promise<std::optional<base::Error>> done;
    store->saveObjects(std::move(objects),
                       [&](bool, std::optional<base::Error> error) { done.set_value(error); });
    auto error = done.get_future().get();
    // A fatal assertion leaves only this helper, not the test that called it, so the test
    // continues after a failed save.
    ASSERT_FALSE(error) << error->localizedDescription();
}

void remove(const std::shared_ptr<health::PVHealthStore>& store, health::PVObjectPtr object) {
    std::promise<std::optional<base::Error>> done;
    store->deleteObject(std::move(object), 0,
                        [&](bool, std::optional<base::Error> error) { done.set_value(error); });
    auto error = done.get_future().get();
    ASSERT_FALSE(error) << error->localizedDescription();
}

health::PVQuantitySamplePtr quantity(const char* identifier,
                                     const char* unit,
                                     double value,
                                     double start) {
    // Start and end are the same date, which makes a sample of a single instant; the value is
    // counted in the given unit.
    return health::PVQuantitySample::quantitySampleWithType(
        health::PVObjectType::quantityTypeForIdentifier(identifier),
        health::PVQuantity(health::PVUnit::unitFromString(unit), value), base::Date(start),
        base::Date(start));
}

LogCapture::LogCapture() {
    base::Logger::setThreshold(base::LogLevel::Debug);
    // The logger has one sink setting and gets a raw pointer to this object, so a second capture
    // would take the place of the first.
    base::Logger::setSink(&LogCapture::sink, this);
}

LogCapture::~LogCapture() {
    // The sink is detached before the members are destroyed, so that later log lines no longer
    // reach this object. The threshold then becomes Error, whatever it was before the capture.
    base::Logger::setSink(nullptr, nullptr);
    base::Logger::setThreshold(base::LogLevel::Error);
}

void LogCapture::sink(void* context, const std::string& line) {
    auto* self = static_cast<LogCapture*>(context);
    std::lock_guard lock(self->mutex_);
    self->lines_.push_back(line);
}

std::vector<std::string> LogCapture::lines() const {
    // The lock covers the copying, so a caller can walk the result while other threads keep
    // logging.
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::contains(const std::string& text) const {
    // Searches the copy from lines() without holding the lock. Taking mutex_ here as well would
    // deadlock, since it isn't recursive.
    for (const auto& line : lines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

bool TestAppDelegate::didFinishLaunching(ui::Application& application,
                                         const ui::LaunchOptions& options) {
    bool launched = VLAppDelegate::didFinishLaunching(application, options);
    // The hook runs after the real launch code, whatever that returned, and cannot change the
    // result.
    if (onLaunch)
        onLaunch(*this);
    return launched;
}

HealthAppRun::HealthAppRun() {
    defaults = {"--size", "390x844", "--scale", "3", "--locale", "en_US"};
    dumpAtEnd = false;
    std::filesystem::create_directories(dir / "runtime");
    std::filesystem::create_directories(dir / "shared");
    std::filesystem::create_directories(data() / "Health");
    // The final 1 makes setenv overwrite a value inherited from the shell.
    setenv("SUITE_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
    setenv("SUITE_SHARED_DEFAULTS_DIR", (dir / "shared").c_str(), 1);
    base::UserDefaults::setSharedDefaultsDirectory(dir / "shared");
    base::Bundle::setMainResourcePath(testing_support::sourceDir() / "health" / "Resources");
}

HealthAppRun::~HealthAppRun() {
    // The delegate goes first, while the folders and paths it ran with are still in place.
    delegate.reset();
    base::UserDefaults::setSharedDefaultsDirectory({});
    base::UserDefaults::resetStandardUserDefaults();
    base::Bundle::setMainResourcePath({});
    health::PVBehavior::reload();
    unsetenv("SUITE_RUNTIME_DIR");
    unsetenv("SUITE_SHARED_DEFAULTS_DIR");
}

void HealthAppRun::writeBehavior(const std::string& json) {
    // Nothing is reloaded here; run() does that, so new settings count from the next run on.
    writeFile("data/Health/behavior.json", json);
}

void HealthAppRun::setUpSeenApp(bool telephony) {
    // With telephony false the text ends in "hasTelephonyCapability": false}. Starting from a
    // std::string is needed because two plain literals can't be joined with +.
    writeBehavior(std::string("{\"shouldShowBrevant\": false, \"splashScreenSeenVersion\": 1, ") +
                  "\"hasTelephonyCapability\": " + (telephony ? "true" : "false") + "}");
}

int HealthAppRun::run(const std::string& script, const std::vector<std::string>& arguments) {
    base::UserDefaults::resetStandardUserDefaults();
    health::PVBehavior::reload();
    delegate = std::make_shared<TestAppDelegate>();
    // The hook is copied into the new delegate, so it has to be set before run() is called.
    delegate->onLaunch = onLaunch;
    auto d = delegate;
    // The lambda holds its own reference to the delegate, and the member keeps it alive
    // afterwards, so a test can inspect it once the app has ended.
    int code = HostRun::run([d] { return d; }, script, arguments).exitCode;
    base::UserDefaults::resetStandardUserDefaults();
    return code;
}

std::shared_ptr<ui::Screen> ScreenTestEnvironment::setUp(const std::filesystem::path& dir,
                                                         const std::string& behaviorJSON) {
    // Must come before writeBehavior(), which builds its path from dir_; the settings path below
    // must be set before it too, as it reloads.
    dir_ = dir;
    base::Locale::setCurrent(base::Locale("en_US"));
    base::setApplicationDataDirectory(dir / "app");
    std::filesystem::create_directories(dir / "app" / "Health");
    health::PVBehavior::setSettingsFilePath(dir / "behavior.json");
    writeBehavior(behaviorJSON);
    std::filesystem::create_directories(dir / "contacts");
    contacts::CNContactStore::setContactsDirectory(dir / "contacts");
    base::Bundle::setMainResourcePath(testing_support::sourceDir() / "health" / "Resources");
    auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
    ui::Screen::setMain(screen);
    return screen;
}

void ScreenTestEnvironment::writeBehavior(const std::string& json) const {
    // The temporary stream closes at the end of this statement, so the whole text is in the file
    // before the reload.
    std::ofstream(dir_ / "behavior.json") << json;
    health::PVBehavior::reload();
}

void ScreenTestEnvironment::tearDown() const {
    // These settings are global and the class has no destructor to restore them, so each test that
    // calls setUp() needs this call as well.
    ui::Screen::setMain(nullptr);
    contacts::CNContactStore::setContactsDirectory({});
    health::PVBehavior::setSettingsFilePath({});
    base::Bundle::setMainResourcePath({});
    base::setApplicationDataDirectory({});
    base::Locale::setCurrent(base::Locale("en_US"));
}

}  // namespace health_testing
