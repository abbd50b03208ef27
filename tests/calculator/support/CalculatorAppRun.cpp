/*
 * Runs the calculator app inside the test process and picks facts out of the view dumps that a run
 * leaves. Constructing an AppRun points process-wide state (environment variables, shared
 * defaults, resource path, sound output) at test settings, so two instances alive at once would
 * overwrite each other's. After that, run() makes a delegate and passes it to the host. The free
 * functions read a dump, finding display labels by position and keys by the visibility of their
 * keypad.
 */
#include "support/CalculatorAppRun.h"

#include <cstdlib>
#include <fstream>

#include "base/Bundle.h"
#include "base/UserDefaults.h"
#include "ui/app/SystemSound.h"

namespace calculator_testing {

bool TestAppDelegate::didFinishLaunching(ui::Application& application,
                                         const ui::LaunchOptions& options) {
    // The base class launches first, so the hook sees an app that is already set up; its result is
    // returned whatever the hook does.
    bool launched = AppDelegate::didFinishLaunching(application, options);
    if (onLaunch)
        onLaunch(*this);
    return launched;
}

AppRun::AppRun() {
    defaults = {"--locale", "en_US"};
    dumpAtEnd = false;
    std::filesystem::create_directories(dir / "runtime");
    std::filesystem::create_directories(dir / "shared");
    setenv("SUITE_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
    setenv("SUITE_SHARED_DEFAULTS_DIR", (dir / "shared").c_str(), 1);
    base::UserDefaults::setSharedDefaultsDirectory(dir / "shared");
    base::Bundle::setMainResourcePath(testing_support::sourceDir() / "calculator" / "Resources");
    ui::SystemSound::setOutput(ui::SystemSound::Output::Sink);
}

AppRun::~AppRun() {
    // Dropped before the settings are undone, so if this is the last reference, its destruction
    // still runs against the test's folders.
    delegate.reset();
    base::UserDefaults::setSharedDefaultsDirectory({});
    base::UserDefaults::resetStandardUserDefaults();
    unsetenv("SUITE_RUNTIME_DIR");
    unsetenv("SUITE_SHARED_DEFAULTS_DIR");
    ui::SystemSound::setOutput(ui::SystemSound::Output::Automatic);
}

int AppRun::run(const std::string& script, const std::vector<std::string>& arguments) {
    // The standard defaults follow the data directory the host sets.
    base::UserDefaults::resetStandardUserDefaults();
    delegate = std::make_shared<TestAppDelegate>();
    delegate->onLaunch = onLaunch;
    // The factory captures a copy of the pointer, so the host gets the same object the member
    // keeps, and a test can inspect it after the run.
    auto d = delegate;
    int code = HostRun::run([d] { return d; }, script, arguments).exitCode;
    base::UserDefaults::resetStandardUserDefaults();
    return code;
}

size_t AppRun::clicks() const {
    // With no log file the stream fails at once and the count is 0.
    std::ifstream log(data() / "AudioSink" / "sounds.log");
    size_t count = 0;
    std::string line;
    while (std::getline(log, line)) {
        if (line == std::to_string(ui::SystemSoundKeyboardClick))
            ++count;
    }
    return count;
}

namespace {

std::optional<std::string> displayLabelText(const testing_support::DumpNode& dump, size_t index) {
    auto display = dump.byClass("DisplayView");
    if (!display)
        return std::nullopt;
    std::vector<testing_support::DumpNode> labels;
    for (const auto& child : display.children()) {
        if (child.className() == "Label")
            labels.push_back(child);
    }
    // Only direct Label children count, in view order: with one label, index 1 gives 1 <= 1 and so
    // no text.
    if (labels.size() <= index)
        return std::nullopt;
    return labels[index].text();
}

}  // namespace

std::optional<std::string> displayValueText(const testing_support::DumpNode& dump) {
    return displayLabelText(dump, 0);
}

std::optional<std::string> modeLabelText(const testing_support::DumpNode& dump) {
    auto text = displayLabelText(dump, 1);
    // An empty mode label is reported as none, so callers have one case to test for.
    if (text && text->empty())
        return std::nullopt;
    return text;
}

std::vector<testing_support::DumpNode> shownKeys(const testing_support::DumpNode& dump) {
    std::vector<testing_support::DumpNode> keys;
    for (const auto& keypad : dump.allOfClass("CalculatorKeypadView")) {
        // A keypad in mid-fade counts as shown from alpha 0.5 upward; at 0.4 its keys are left
        // out.
        if (keypad.isHidden() || keypad.alpha() < 0.5)
            continue;
        for (const auto& child : keypad.children()) {
            if (child.className() == "CalculatorKeypadButton")
                keys.push_back(child);
        }
    }
    return keys;
}

testing_support::DumpNode keyTitled(const testing_support::DumpNode& dump,
                                    const std::string& title) {
    for (const auto& key : shownKeys(dump)) {
        // A key without text compares as "", so an empty title would match the first such key.
        if (key.text().value_or("") == title)
            return key;
    }
    return {};
}

}  // namespace calculator_testing
