#include "support/CalculatorAppRun.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "base/Bundle.h"
#include "base/FileSystem.h"
#include "base/UserDefaults.h"
#include "ui/SystemSound.h"
#include "ui/host/Host.h"
#include "ui/host/HostOptions.h"

extern char** environ;

namespace calculator_testing {

bool TestAppDelegate::didFinishLaunching(ui::Application& application,
                                         const ui::LaunchOptions& options) {
    bool launched = AppDelegate::didFinishLaunching(application, options);
    if (onLaunch)
        onLaunch(*this);
    return launched;
}

AppRun::AppRun() {
    std::filesystem::create_directories(dir / "runtime");
    std::filesystem::create_directories(dir / "shared");
    setenv("SUITE_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
    setenv("SUITE_SHARED_DEFAULTS_DIR", (dir / "shared").c_str(), 1);
    base::UserDefaults::setSharedDefaultsDirectory(dir / "shared");
    base::Bundle::setMainResourcePath(testing_support::sourceDir() / "calculator" / "Resources");
    ui::SystemSound::setOutput(ui::SystemSound::Output::Sink);
}

AppRun::~AppRun() {
    delegate.reset();
    base::UserDefaults::setSharedDefaultsDirectory({});
    base::UserDefaults::resetStandardUserDefaults();
    unsetenv("SUITE_RUNTIME_DIR");
    unsetenv("SUITE_SHARED_DEFAULTS_DIR");
    ui::SystemSound::setOutput(ui::SystemSound::Output::Automatic);
}

int AppRun::run(const std::string& script, std::vector<std::string> arguments) {
    bool hasLocale = false;
    for (const auto& a : arguments)
        hasLocale = hasLocale || a == "--locale";
    arguments.insert(arguments.begin(), {"--headless", "--data-dir", data().string()});
    if (!hasLocale) {
        arguments.push_back("--locale");
        arguments.push_back("en_US");
    }
    if (!script.empty()) {
        std::ofstream(dir / "script.txt") << script;
        arguments.push_back("--script");
        arguments.push_back((dir / "script.txt").string());
    }
    ui::host::HostOptionsError error;
    auto options = ui::host::parseHostOptions(arguments, error);
    EXPECT_TRUE(options) << error.message;
    if (!options)
        return -1;
    // The standard defaults follow the data directory the host sets.
    base::UserDefaults::resetStandardUserDefaults();
    delegate = std::make_shared<TestAppDelegate>();
    delegate->onLaunch = onLaunch;
    auto d = delegate;
    int code = ui::host::run(*options, [d] { return d; });
    base::UserDefaults::resetStandardUserDefaults();
    return code;
}

json AppRun::readJSON(const std::string& name) const {
    auto text = base::readFile(dir / name);
    EXPECT_TRUE(text.ok()) << name;
    return text.ok() ? json::parse(*text) : json();
}

size_t AppRun::clicks() const {
    std::ifstream log(data() / "AudioSink" / "sounds.log");
    size_t count = 0;
    std::string line;
    while (std::getline(log, line)) {
        if (line == std::to_string(ui::SystemSoundKeyboardClick))
            ++count;
    }
    return count;
}

std::vector<json> findAll(const json& node, const std::string& className) {
    std::vector<json> found;
    if (node.is_object()) {
        if (node.value("class", "") == className)
            found.push_back(node);
        if (node.contains("children")) {
            for (const auto& child : node["children"]) {
                auto more = findAll(child, className);
                found.insert(found.end(), more.begin(), more.end());
            }
        }
        if (node.contains("windows")) {
            for (const auto& window : node["windows"]) {
                auto more = findAll(window, className);
                found.insert(found.end(), more.begin(), more.end());
            }
        }
    }
    return found;
}

namespace {

std::optional<std::string> displayLabelText(const json& dump, size_t index) {
    auto displays = findAll(dump, "DisplayView");
    if (displays.empty())
        return std::nullopt;
    std::vector<json> labels;
    for (const auto& child : displays.front()["children"]) {
        if (child.value("class", "") == "Label")
            labels.push_back(child);
    }
    if (labels.size() <= index || !labels[index].contains("text"))
        return std::nullopt;
    return labels[index]["text"].get<std::string>();
}

}  // namespace

std::optional<std::string> displayValueText(const json& dump) {
    return displayLabelText(dump, 0);
}

std::optional<std::string> modeLabelText(const json& dump) {
    auto text = displayLabelText(dump, 1);
    if (text && text->empty())
        return std::nullopt;
    return text;
}

std::vector<json> shownKeys(const json& dump) {
    std::vector<json> keys;
    for (const auto& keypad : findAll(dump, "CalculatorKeypadView")) {
        if (keypad.value("hidden", false) || keypad.value("alpha", 1.0) < 0.5)
            continue;
        for (const auto& child : keypad["children"]) {
            if (child.value("class", "") == "CalculatorKeypadButton")
                keys.push_back(child);
        }
    }
    return keys;
}

std::optional<json> keyTitled(const json& dump, const std::string& title) {
    for (const auto& key : shownKeys(dump)) {
        if (key.value("text", "") == title)
            return key;
    }
    return std::nullopt;
}

gfx::Rect frameOf(const json& node) {
    const auto& f = node["frame"];
    return {f[0].get<double>(), f[1].get<double>(), f[2].get<double>(), f[3].get<double>()};
}

std::string tapLine(const json& node) {
    gfx::Rect f = frameOf(node);
    return "tap " + std::to_string(f.midX()) + " " + std::to_string(f.midY()) + "\n";
}

int runChildTest(const std::string& filter, const std::vector<std::string>& environment) {
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> words = {self, "--gtest_filter=" + filter,
                                      "--gtest_also_run_disabled_tests"};
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e)
        entries.emplace_back(*e);
    entries.insert(entries.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (auto& e : entries)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace calculator_testing
