#pragma once
// A second process for a test: a program started with arguments and an
// environment, a fork of this process running a block, or this test
// executable again running one of its tests. It waits with a time limit
// (real time: the child runs on its own clock), kills, and keeps what the
// child wrote when asked to. A child still running when the object goes is
// killed, so no test leaves one behind.

#include <sys/types.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// Where the child's standard output and error go.
enum class ChildOutput {
    Inherit,  // this process's (the test log)
    Capture,  // read into output() and errors()
    Discard,  // /dev/null
};

struct ChildOptions {
    // "NAME=value" entries over this process's environment.
    std::vector<std::string> environment = {};
    // Entries of this process's environment the child does not get: a name
    // ("DISPLAY") or a prefix ending in '*' ("GTEST_*").
    std::vector<std::string> without = {};
    // Starts from an empty environment (only `environment`).
    bool emptyEnvironment = false;
    ChildOutput output = ChildOutput::Inherit;
};

class ChildProcess {
  public:
    using Output = ChildOutput;
    using Options = ChildOptions;

    // Long enough for a sanitizer build; a test that needs less says so.
    static constexpr double DefaultTimeout = 120;

    // Starts `program` with `arguments` (argv[0] is the program's path).
    ChildProcess(const std::filesystem::path& program,
                 const std::vector<std::string>& arguments,
                 Options options = {});
    // Runs `body` in a fork of this process; its answer is the exit code.
    // Only the calling thread lives on in the fork, so the body must not wait
    // for another thread of the test.
    static ChildProcess fork(const std::function<int()>& body, Output output = Output::Inherit);
    // This test executable again, running the tests `filter` matches (DISABLED_
    // ones too).
    static ChildProcess thisTest(const std::string& filter, Options options = {});

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // False when the process could not be started (the reason is in errors()).
    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Whether it has ended, without waiting (reads what it wrote so far).
    bool hasEnded();
    // Waits for the end; past `timeout` seconds the child is killed and
    // timedOut() is true. Answers exitCode().
    int wait(double timeout = DefaultTimeout);
    // Sends `signal` and, for SIGKILL, waits for the end.
    void kill(int signal = SIGKILL);

    // The exit code; -1 while running, when a signal ended it or it never started.
    int exitCode() const;
    // The signal that ended it, or 0.
    int termSignal() const;
    bool timedOut() const { return timedOut_; }

    // What it wrote so far, with Output::Capture.
    const std::string& output() const { return output_; }
    const std::string& errors() const { return errors_; }

  private:
    ChildProcess() = default;
    void setUpPipes(Output output);
    void afterStart();
    // Reads what is ready and reaps the child if it ended; waits up to
    // `seconds` for either.
    void pump(double seconds);
    void closeAll();

    pid_t pid_ = -1;
    std::optional<int> status_;
    bool timedOut_ = false;
    int pidFd_ = -1;
    int outFds_[2] = {-1, -1};
    int errFds_[2] = {-1, -1};
    std::string output_;
    std::string errors_;
};

// A program of that name on PATH.
std::optional<std::filesystem::path> findProgram(const std::string& name);

}  // namespace testing_support
