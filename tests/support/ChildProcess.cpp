/*
 * Starts a child by posix_spawn or fork, then follows it through pipes and a process descriptor
 * until it is reaped. Both ways of starting share setUpPipes() before and afterStart() after. From
 * then on pump() collects output and notices the end without blocking for long; hasEnded() and
 * wait() are built on it, and kill() reaps by itself after SIGKILL. A set status_ means the child
 * has been reaped, and from that moment its pid must not be used again.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

extern char** environ;

namespace testing_support {
namespace {

// A name must match whole, a starred one only at the start: "GTEST_*" leaves out GTEST_FILTER,
// while "DISPLAY" does not leave out DISPLAY_2. A lone "*" matches every entry.
bool isLeftOut(const std::string& entry, const std::vector<std::string>& without) {
    std::string name = entry.substr(0, entry.find('='));
    for (const auto& w : without) {
        if (!w.empty() && w.back() == '*' ? name.rfind(w.substr(0, w.size() - 1), 0) == 0
                                          : name == w)
            return true;
    }
    return false;
}

std::vector<std::string> childEnvironment(const ChildProcess::Options& options) {
    std::vector<std::string> leftOut = options.without;
    // An entry given replaces the one inherited.
    for (const auto& entry : options.environment)
        leftOut.push_back(entry.substr(0, entry.find('=')));
    std::vector<std::string> result;
    if (!options.emptyEnvironment) {
        for (char** e = environ; *e; ++e) {
            if (!isLeftOut(*e, leftOut))
                result.emplace_back(*e);
        }
    }
    // The given entries are added after the filtering, so one that `without` also names still
    // reaches the child.
    result.insert(result.end(), options.environment.begin(), options.environment.end());
    return result;
}

// The pointers lead into `words`, which must outlive the result and stay unchanged. The closing
// null is how the started program finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& words) {
    std::vector<char*> result;
    for (auto& w : words)
        result.push_back(w.data());
    result.push_back(nullptr);
    return result;
}

// Setting -1 makes a second close harmless, so closeAll() can run whatever was closed before.
void closeFd(int& fd) {
    if (fd >= 0)
        close(fd);
    fd = -1;
}

// Appends what is ready without blocking; closes the pipe at its end.
void readReady(int& fd, std::string& into) {
    if (fd < 0)
        return;
    char buffer[4096];
    for (;;) {
        ssize_t count = read(fd, buffer, sizeof buffer);
        if (count > 0) {
            into.append(buffer, static_cast<size_t>(count));
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count == 0)
            closeFd(fd);
        // Any other error, such as EAGAIN when nothing is waiting, leaves the pipe open for the
        // next call.
        return;
    }
}

}  // namespace

void ChildProcess::setUpPipes(Output output) {
    if (output != Output::Capture)
        return;
    if (pipe2(outFds_, O_CLOEXEC) != 0 || pipe2(errFds_, O_CLOEXEC) != 0)
        return;
    // Only the reading ends are non-blocking. The child's writing ends stay ordinary, so it simply
    // waits when a pipe is full.
    fcntl(outFds_[0], F_SETFL, O_NONBLOCK);
    fcntl(errFds_[0], F_SETFL, O_NONBLOCK);
}

void ChildProcess::afterStart() {
    // This process must give up its copies of the writing ends; otherwise the pipes would never
    // report their end, even after the child is gone.
    closeFd(outFds_[1]);
    closeFd(errFds_[1]);
    if (pid_ > 0)
        // Absent on old kernels: pump() then polls briefly.
        pidFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
}

ChildProcess::ChildProcess(const std::filesystem::path& program,
                           const std::vector<std::string>& arguments,
                           Options options) {
    std::vector<std::string> words = {program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment = childEnvironment(options);
    auto argv = pointers(words);
    auto envp = pointers(environment);

    setUpPipes(options.output);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.output == Output::Capture && outFds_[1] >= 0) {
        // The duplicated descriptors don't inherit close-on-exec, so the child keeps these two and
        // loses the original pipe ends.
        posix_spawn_file_actions_adddup2(&actions, outFds_[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errFds_[1], STDERR_FILENO);
    } else if (options.output == Output::Discard) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    // posix_spawn doesn't search PATH, so the program must be given as a path. It returns the
    // error number instead of setting errno.
    int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error == 0)
        pid_ = pid;
    else
        errors_ = "cannot start " + program.string() + ": " + std::strerror(error);
    // This runs after a failed start too, to close the writing ends; pid_ is then still -1 and no
    // process descriptor is opened.
    afterStart();
}

ChildProcess ChildProcess::fork(const std::function<int()>& body, Output output) {
    ChildProcess child;
    child.setUpPipes(output);
    // Whatever this process has buffered must not be written twice.
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        if (output == Output::Capture && child.outFds_[1] >= 0) {
            dup2(child.outFds_[1], STDOUT_FILENO);
            dup2(child.errFds_[1], STDERR_FILENO);
        } else if (output == Output::Discard) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        int code = body();
        std::fflush(nullptr);
        // _exit skips the exit handlers and static destructors copied from the test process. It
        // doesn't flush stdio either, hence the flush before it.
        _exit(code);
    }
    if (pid > 0)
        child.pid_ = pid;
    else
        child.errors_ = std::string("cannot fork: ") + std::strerror(errno);
    child.afterStart();
    return child;
}

ChildProcess ChildProcess::thisTest(const std::string& filter, Options options) {
    // On Linux this link names the running executable, whatever the current folder or argv[0].
    return ChildProcess(std::filesystem::read_symlink("/proc/self/exe"),
                        {"--gtest_filter=" + filter, "--gtest_also_run_disabled_tests"},
                        std::move(options));
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept {
    *this = std::move(other);
}

// Everything is swapped, so a move into a new object leaves the source with pid_ -1 and nothing to
// kill. On assignment the old child passes to `other` and ends when that object goes.
ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        std::swap(pid_, other.pid_);
        std::swap(status_, other.status_);
        std::swap(timedOut_, other.timedOut_);
        std::swap(pidFd_, other.pidFd_);
        std::swap(outFds_, other.outFds_);
        std::swap(errFds_, other.errFds_);
        std::swap(output_, other.output_);
        std::swap(errors_, other.errors_);
    }
    return *this;
}

ChildProcess::~ChildProcess() {
    // SIGKILL also waits for the end, so no zombie remains.
    if (started() && !status_)
        kill(SIGKILL);
    closeAll();
}

void ChildProcess::closeAll() {
    closeFd(pidFd_);
    for (int* fds : {outFds_, errFds_}) {
        closeFd(fds[0]);
        closeFd(fds[1]);
    }
}

void ChildProcess::pump(double seconds) {
    if (!started() || status_)
        return;
    std::vector<pollfd> fds;
    // A process descriptor becomes readable when the process ends, so one poll wakes for output
    // and for the end alike.
    for (int fd : {outFds_[0], errFds_[0], pidFd_}) {
        if (fd >= 0)
            fds.push_back({fd, POLLIN, 0});
    }
    // Without a process descriptor the end shows only through waitpid: look often.
    double limit = pidFd_ >= 0 ? seconds : std::min(seconds, 0.01);
    int milliseconds = static_cast<int>(limit * 1000);
    // The result isn't needed: the reads and the waitpid below don't block and find out for
    // themselves what is ready.
    if (!fds.empty() || milliseconds > 0)
        poll(fds.data(), fds.size(), milliseconds);
    readReady(outFds_[0], output_);
    readReady(errFds_[0], errors_);
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        // The child may have written between the first read and its end, so the pipes are read
        // once more.
        readReady(outFds_[0], output_);
        readReady(errFds_[0], errors_);
    }
}

bool ChildProcess::hasEnded() {
    if (!started())
        return true;
    pump(0);
    return status_.has_value();
}

// The time left is worked out anew on each round, since output can wake pump() early. With a
// timeout of 0 a child not yet reaped is killed without another look. One that exits just before
// the kill keeps its real exit code, although timedOut() is true.
int ChildProcess::wait(double timeout) {
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::duration<double>(timeout);
    while (started() && !status_) {
        double left = std::chrono::duration<double>(deadline - Clock::now()).count();
        if (left <= 0) {
            timedOut_ = true;
            kill(SIGKILL);
            break;
        }
        pump(left);
    }
    return exitCode();
}

void ChildProcess::kill(int signal) {
    // Once reaped, the pid may belong to another process, so no signal is sent.
    if (!started() || status_)
        return;
    ::kill(pid_, signal);
    // A child may catch or ignore other signals; its end then shows through a later wait() or
    // hasEnded().
    if (signal != SIGKILL)
        return;
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    status_ = status;
    readReady(outFds_[0], output_);
    readReady(errFds_[0], errors_);
}

int ChildProcess::exitCode() const {
    return status_ && WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1;
}

int ChildProcess::termSignal() const {
    return status_ && WIFSIGNALED(*status_) ? WTERMSIG(*status_) : 0;
}

std::optional<std::filesystem::path> findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // With `<=` a trailing colon still yields a last, empty entry: "/a:" gives /a and then "".
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        // An empty entry leaves just the name, which means the current folder: "/a::/b" with "sh"
        // tries /a/sh, sh and /b/sh.
        std::filesystem::path candidate =
            std::filesystem::path(folders.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace testing_support
