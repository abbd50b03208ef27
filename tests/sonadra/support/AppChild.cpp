/*
 * Starts the recorder with a script extended by two steps: a screenshot into a FIFO, then a long
 * settle that keeps the app alive. Waiting for readiness means reading that FIFO until a whole PNG
 * has come through, which can only happen once the caller's script has run.
 */
#include "support/AppChild.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "support/TempDir.h"

namespace sonadra_testing {

std::filesystem::path sonadraProgram() {
    return testing_support::binaryDir() / "bin" / "sonadra" / "sonadra";
}

AppChild::AppChild(testing_support::HostRun& host,
                   const std::string& script,
                   const std::vector<std::string>& arguments,
                   testing_support::ChildOptions options,
                   int aliveSeconds) {
    fifo_ = host.path("ready.fifo");
    std::filesystem::remove(fifo_);
    // An empty path records the failure, and waitUntilReady then answers false at once.
    if (::mkfifo(fifo_.c_str(), 0600) != 0)
        fifo_.clear();
    // Settle counts in milliseconds, so the default 120 s becomes 120000.
    auto line = host.commandLine(script + "screenshot " + fifo_.string() + "\nsettle " +
                                     std::to_string(aliveSeconds * 1000) + "\n",
                                 arguments);
    child_ =
        std::make_unique<testing_support::ChildProcess>(sonadraProgram(), line, std::move(options));
}

bool AppChild::waitUntilReady(double timeoutSeconds) {
    if (fifo_.empty() || !child_->started())
        return false;
    // Held open for writing too, so the FIFO never reads as ended before the app writes.
    int fd = ::open(fifo_.c_str(), O_RDWR | O_NONBLOCK);
    if (fd < 0)
        return false;
    // Applies to each wait for more data, not to the whole read.
    int timeout = static_cast<int>(timeoutSeconds * 1000);
    static const std::string kEnd = "IEND\xAE\x42\x60\x82";
    std::string tail;
    bool complete = false;
    char buffer[65536];
    while (!complete) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeout) <= 0)
            break;
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            break;
        // A whole PNG has arrived once its last chunk has.
        tail = (tail + std::string(buffer, static_cast<size_t>(n)));
        // Keeping the last eight bytes finds an end marker split between two reads, say five bytes
        // and then three.
        if (tail.size() > kEnd.size())
            tail.erase(0, tail.size() - kEnd.size());
        complete = tail == kEnd;
    }
    ::close(fd);
    return complete;
}

}  // namespace sonadra_testing
