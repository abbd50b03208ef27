#pragma once
// The built recorder as a child process on a HostRun's data directory. Its
// script runs to a point the test names, where the app writes a screenshot
// into a FIFO; the test waits on that FIFO (no polling, no sleeping), then
// acts on the running app (kills it, talks to it) while it settles.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/HostRun.h"

namespace sonadra_testing {

std::filesystem::path sonadraProgram();

class AppChild {
  public:
    // Starts the app running `script`, then signalling that it is ready and
    // staying alive for up to `aliveSeconds` more.
    AppChild(testing_support::HostRun& host,
             const std::string& script,
             const std::vector<std::string>& arguments,
             testing_support::ChildOptions options = {},
             int aliveSeconds = 120);
    // Whether the app got to the end of its script in time.
    bool waitUntilReady(double timeoutSeconds = 60);
    testing_support::ChildProcess& process() { return *child_; }

  private:
    std::filesystem::path fifo_;
    std::unique_ptr<testing_support::ChildProcess> child_;
};

}  // namespace sonadra_testing
