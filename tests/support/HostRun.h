#pragma once
// Runs an app through the host, headless, in a temporary folder of its own
// (data directory, script, dump): in this process with the app's delegate
// factory, or as a built program in a child process. It writes the script,
// adds --headless, --data-dir, the default options and --now, and reads the
// dump the run wrote at its end. The data directory stays between runs, so a
// second run is a relaunch.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/DumpNode.h"
#include "support/TempDir.h"
#include "ui/host/Host.h"

namespace testing_support {

class HostRun {
  public:
    struct Result {
        int exitCode = -1;
        // Standard error of a program's run; of an in-process run, only a bad
        // option's message.
        std::string errors;
        // The dump written at the end; absent when the run wrote none.
        DumpNode dump;
    };

    HostRun();
    HostRun(const HostRun&) = delete;
    HostRun& operator=(const HostRun&) = delete;

    // Options of every run, such as {"--device", "390x844"}; an option a run
    // gives itself replaces the default (--size and --scale replace --device).
    std::vector<std::string> defaults;
    // --now for every run (a headless run otherwise starts at the real time),
    // unless the run gives its own.
    std::optional<std::string> now;
    // Adds --dump <folder>/dump.json to runs that give no --dump.
    bool dumpAtEnd = true;

    Result run(const ui::host::ApplicationDelegateFactory& makeDelegate,
               const std::string& script,
               const std::vector<std::string>& arguments = {},
               const ui::host::ApplicationFactory& makeApplication = nullptr);
    Result runProgram(const std::filesystem::path& program,
                      const std::string& script,
                      const std::vector<std::string>& arguments = {});

    // The whole command line a run gets (after the program name).
    std::vector<std::string> commandLine(const std::string& script,
                                         const std::vector<std::string>& arguments) const;

    std::filesystem::path data() const { return dir / "data"; }
    std::filesystem::path path(const std::string& name) const { return dir / name; }
    void writeFile(const std::string& name, const std::string& text) const;
    // A dump a run wrote (by --dump or a script's `dump`) into the folder.
    DumpNode readDump(const std::string& name) const { return DumpNode::read(path(name)); }

    TempDir dir;

  private:
    Result finish(int exitCode, std::string errors, const std::vector<std::string>& line) const;
};

}  // namespace testing_support
