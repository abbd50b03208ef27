/*
 * Builds a host command line, removes any old file at its --dump path, runs the app and gathers
 * exit code, errors and dump into one Result. run() and runProgram() share these steps and differ
 * in how the app is started and where the error text comes from. Defaults are filtered against the
 * run's own options before the two are joined. The dump path is then read back from the finished
 * line, so a path chosen by the run is honoured.
 */
#include "HostRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "support/ChildProcess.h"
#include "ui/host/HostOptions.h"

namespace testing_support {
namespace {

// The option of a word: "--device" of "--device" and of "--device=390x844".
std::string optionOf(const std::string& word) {
    // Without an '=' find() gives npos, and substr() keeps the whole word.
    return word.substr(0, word.find('='));
}

bool gives(const std::vector<std::string>& arguments, const std::string& option) {
    return std::any_of(arguments.begin(), arguments.end(),
                       [&](const std::string& w) { return optionOf(w) == option; });
}

// Options that stand for one another: a default of the group gives way to any of it.
bool replaced(const std::string& option, const std::vector<std::string>& arguments) {
    // A run that gives only --size drops a default --device and a default --scale as well as a
    // default --size.
    static const std::vector<std::vector<std::string>> groups = {{"--device", "--size", "--scale"},
                                                                 {"--headless", "--window"}};
    for (const auto& group : groups) {
        if (std::find(group.begin(), group.end(), option) == group.end())
            continue;
        return std::any_of(group.begin(), group.end(),
                           [&](const std::string& o) { return gives(arguments, o); });
    }
    return gives(arguments, option);
}

// Reads both spellings, "--dump x" and "--dump=x", and takes the first that has a value. An option
// standing as the last word has none and gives nullopt.
std::optional<std::string> valueOf(const std::vector<std::string>& line,
                                   const std::string& option) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == option && i + 1 < line.size())
            return line[i + 1];
        if (line[i].rfind(option + "=", 0) == 0)
            return line[i].substr(option.size() + 1);
    }
    return std::nullopt;
}

// A dump left by an earlier run must not pass for this run's.
void removeOldDump(const std::vector<std::string>& line) {
    if (auto dump = valueOf(line, "--dump")) {
        // The error_code overload does not throw when the removal fails, and a file that is not
        // there is no error at all.
        std::error_code ignored;
        std::filesystem::remove(*dump, ignored);
    }
}

}  // namespace

HostRun::HostRun() {
    // The member `dir` is constructed before this body runs, so data() already lies in an existing
    // folder.
    std::filesystem::create_directories(data());
}

void HostRun::writeFile(const std::string& name, const std::string& text) const {
    // The temporary stream closes at the end of the statement, so the text is on file before a run
    // opens it.
    std::ofstream(path(name)) << text;
}

std::vector<std::string> HostRun::commandLine(const std::string& script,
                                              const std::vector<std::string>& arguments) const {
    std::vector<std::string> own = arguments;
    if (!script.empty()) {
        writeFile("script.txt", script);
        own.insert(own.end(), {"--script", path("script.txt").string()});
    }
    if (dumpAtEnd && !gives(own, "--dump"))
        own.insert(own.end(), {"--dump", path("dump.json").string()});

    std::vector<std::string> line;
    // The harness's own options pass through the same filter as the defaults, so a run can replace
    // the data directory, or --headless by giving --window.
    std::vector<std::string> fixed = {"--headless", "--data-dir", data().string()};
    if (now)
        fixed.insert(fixed.end(), {"--now", *now});
    fixed.insert(fixed.end(), defaults.begin(), defaults.end());
    // Each default option with its value (the words up to the next option).
    for (size_t i = 0; i < fixed.size();) {
        // In "--headless --data-dir D" the first group is one word and the second two. An option
        // and its value must be kept or dropped together, or a stray value would be left on the
        // line.
        size_t end = i + 1;
        while (end < fixed.size() && fixed[end].rfind("--", 0) != 0)
            ++end;
        if (!replaced(optionOf(fixed[i]), own))
            line.insert(line.end(), fixed.begin() + i, fixed.begin() + end);
        i = end;
    }
    line.insert(line.end(), own.begin(), own.end());
    return line;
}

HostRun::Result HostRun::run(const ui::host::ApplicationDelegateFactory& makeDelegate,
                             const std::string& script,
                             const std::vector<std::string>& arguments,
                             const ui::host::ApplicationFactory& makeApplication) {
    auto line = commandLine(script, arguments);
    removeOldDump(line);
    ui::host::HostOptionsError error;
    auto options = ui::host::parseHostOptions(line, error);
    // EXPECT records the failure but carries on, so the return below is what keeps empty options
    // from being dereferenced.
    EXPECT_TRUE(options) << error.message;
    if (!options)
        return {-1, error.message, {}};
    return finish(ui::host::run(*options, makeDelegate, makeApplication), {}, line);
}

HostRun::Result HostRun::runProgram(const std::filesystem::path& program,
                                    const std::string& script,
                                    const std::vector<std::string>& arguments) {
    auto line = commandLine(script, arguments);
    removeOldDump(line);
    ChildProcess child(program, line, {.output = ChildProcess::Output::Capture});
    // The wait comes before finish(), which reads the dump the program writes at its end.
    int code = child.wait();
    EXPECT_FALSE(child.timedOut()) << program << " did not end";
    return finish(code, child.errors(), line);
}

HostRun::Result HostRun::finish(int exitCode,
                                std::string errors,
                                const std::vector<std::string>& line) const {
    Result result{exitCode, std::move(errors), {}};
    // Without --dump on the line the result keeps its absent node; a dump file that cannot be
    // opened gives one too.
    if (auto dump = valueOf(line, "--dump"))
        result.dump = DumpNode::read(*dump);
    return result;
}

}  // namespace testing_support
