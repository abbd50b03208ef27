/*
 * Tests whether a host accepts TCP connections, using one worker thread per object. The timer and
 * checkNow() only set probeRequested_ and wake the worker, which probes without holding mutex_ and
 * passes the answer to report(). That stores it and, when it differs from the last one, sends it
 * to each observer's queue and to the notification centre. Observers control the timer, not the
 * worker, which lives from construction until the destructor joins it.
 */
#include "base/Reachability.h"

#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <any>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <map>

#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "base/Timer.h"

namespace base {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower() is undefined for negative values other than EOF, which a plain char can hold,
        // hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Waits for a non-blocking connect to settle; false on failure, time-out or wake.
bool awaitConnect(int fd, int wakeFD, std::chrono::steady_clock::time_point deadline) {
    while (true) {
        // Worked out afresh each round, so a poll() interrupted by a signal resumes with only the
        // time left. Less than a whole millisecond rounds down to 0 and counts as timed out.
        auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (remaining.count() <= 0)
            return false;
        pollfd entries[2] = {{fd, POLLOUT, 0}, {wakeFD, POLLIN, 0}};
        int count = ::poll(entries, wakeFD >= 0 ? 2 : 1, static_cast<int>(remaining.count()));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (count == 0)
            return false;
        // Checked before the socket, so stopping wins over a connect that settled at the same
        // moment. The eventfd is not read, so it stays readable and the wait for any further
        // address ends at once too.
        if (wakeFD >= 0 && (entries[1].revents & POLLIN))
            return false;
        // A failed connect also makes the socket ready, so readiness alone proves nothing.
        // SO_ERROR holds the outcome: 0 when connected, otherwise an error such as ECONNREFUSED.
        if (entries[0].revents & (POLLOUT | POLLERR | POLLHUP)) {
            int error = 0;
            socklen_t length = sizeof(error);
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                return false;
            return error == 0;
        }
    }
}

}  // namespace

struct Reachability::Registration {
    uint64_t id;
    std::shared_ptr<DispatchQueue> queue;
    Block block;
    // Cleared on removal and tested on the observer's queue without mutex_, hence atomic. It
    // silences calls that were queued before the removal but have not begun.
    std::atomic<bool> alive{true};
};

Reachability::Reachability(std::string host, uint16_t port) : host_(std::move(host)), port_(port) {
    // Created before the thread starts, since the worker reads wakeFD_ without a lock. The worker
    // holds a bare this, so the destructor has to join it before any member goes away.
    wakeFD_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    worker_ = std::thread([this] { runWorker(); });
}

Reachability::~Reachability() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so the worker cannot miss it between testing its condition and going
        // to sleep. The notify then ends an idle wait and the eventfd write ends a poll() in
        // progress. The descriptor is closed only after the join, when no probe can still be using
        // it.
        stopping_ = true;
        stopTimerLocked();
    }
    wakeWorker_.notify_all();
    if (wakeFD_ >= 0) {
        uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(wakeFD_, &one, sizeof(one));
    }
    if (worker_.joinable())
        worker_.join();
    if (wakeFD_ >= 0)
        ::close(wakeFD_);
}

std::shared_ptr<Reachability> Reachability::forHost(const std::string& host, uint16_t port) {
    static std::mutex mutex;
    static auto* shared =
        new std::map<std::pair<std::string, uint16_t>, std::weak_ptr<Reachability>>();
    // Held across lookup and creation, so two callers at once get the same object. The map keeps
    // weak pointers: once the last user lets go, the next call finds an expired slot and fills it
    // anew.
    std::lock_guard lock(mutex);
    auto& slot = (*shared)[{host, port}];
    if (auto existing = slot.lock())
        return existing;
    auto made = base::make<Reachability>(host, port);
    slot = made;
    return made;
}

std::shared_ptr<Reachability> Reachability::forURL(const URL& url) {
    auto host = url.host();
    if (!host || host->empty())
        return nullptr;
    int port = 0;
    // An explicit port wins over the scheme: https with port 8443 gives 8443, https alone gives
    // 443, and another scheme without a port leaves 0, which is rejected below.
    if (url.port()) {
        port = *url.port();
    } else if (url.scheme() && equalsIgnoringCase(*url.scheme(), "https")) {
        port = 443;
    } else if (url.scheme() && equalsIgnoringCase(*url.scheme(), "http")) {
        port = 80;
    }
    if (port <= 0 || port > 65535)
        return nullptr;
    return forHost(*host, static_cast<uint16_t>(port));
}

std::optional<bool> Reachability::isReachable() const {
    std::lock_guard lock(mutex_);
    return reachable_;
}

double Reachability::interval() const {
    std::lock_guard lock(mutex_);
    return interval_;
}

void Reachability::setInterval(double seconds) {
    std::lock_guard lock(mutex_);
    interval_ = std::max(seconds, 0.001);
    if (timer_) {
        stopTimerLocked();
        startTimerLocked();
    }
}

double Reachability::probeTimeout() const {
    std::lock_guard lock(mutex_);
    return probeTimeout_;
}

void Reachability::setProbeTimeout(double seconds) {
    std::lock_guard lock(mutex_);
    probeTimeout_ = std::max(seconds, 0.001);
}

std::shared_ptr<ObserverToken> Reachability::addObserver(std::shared_ptr<DispatchQueue> queue,
                                                         Block block) {
    if (!block)
        return nullptr;
    auto registration = std::make_shared<Registration>();
    registration->queue = queue ? std::move(queue) : DispatchQueue::main();
    registration->block = std::move(block);
    std::optional<bool> known;
    {
        // Registering and reading reachable_ under one lock means that a change is either already
        // in known or reaches this observer through the list report() copies, so none falls
        // between the two.
        std::lock_guard lock(mutex_);
        registration->id = nextID_++;
        registrations_.push_back(registration);
        known = reachable_;
        if (!timer_) {
            startTimerLocked();
            probeRequested_ = true;
            wakeWorker_.notify_all();
        }
    }
    // A late observer learns where things stand.
    if (known) {
        registration->queue->async([registration, value = *known] {
            if (registration->alive)
                registration->block(value);
        });
    }
    uint64_t id = registration->id;
    return std::make_shared<ObserverToken>(
        base::weakBlock(this, [id](const auto& self) { self->removeRegistration(id); }));
}

void Reachability::removeRegistration(uint64_t id) {
    std::lock_guard lock(mutex_);
    std::erase_if(registrations_, [id](const auto& registration) {
        if (registration->id != id)
            return false;
        registration->alive = false;
        return true;
    });
    // Clearing timer_ is also what makes the next addObserver() count as the first and start
    // probing again. The last answer is kept.
    if (registrations_.empty())
        stopTimerLocked();
}

void Reachability::checkNow() {
    {
        std::lock_guard lock(mutex_);
        probeRequested_ = true;
    }
    wakeWorker_.notify_all();
}

void Reachability::startTimerLocked() {
    timer_ = Timer::scheduledTimerWithTimeInterval(
        interval_, true, base::weakBlock(this, [](const auto& self, Timer&) { self->checkNow(); }),
        RunLoopMode::Common);
}

void Reachability::stopTimerLocked() {
    if (timer_)
        timer_->invalidate();
    timer_ = nullptr;
}

void Reachability::runWorker() {
    while (true) {
        double timeout;
        {
            std::unique_lock lock(mutex_);
            wakeWorker_.wait(lock, [this] { return probeRequested_ || stopping_; });
            if (stopping_)
                return;
            // Cleared before the probe, so a request made while it runs leads to one more probe
            // afterwards. Several such requests merge into one.
            probeRequested_ = false;
            timeout = probeTimeout_;
        }
        bool reachable = probe(host_, port_, timeout, wakeFD_);
        {
            // A probe cut short by the destructor returns false, which says nothing about the host
            // and must not be reported.
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
        }
        report(reachable);
    }
}

void Reachability::report(bool reachable) {
    std::vector<std::shared_ptr<Registration>> observers;
    {
        std::lock_guard lock(mutex_);
        // An empty optional equals neither value, so the first answer gets through even when it is
        // false. The answers false, false, true are reported twice.
        if (reachable_ == reachable)
            return;
        reachable_ = reachable;
        observers = registrations_;
    }
    for (auto& registration : observers) {
        registration->queue->async([registration, reachable] {
            if (registration->alive)
                registration->block(reachable);
        });
    }
    // Held weakly: the worker must never end up owning the object it serves.
    DispatchQueue::main()->async(base::weakBlock(this, [reachable](const auto& self) {
        NotificationCenter::defaultCenter().post(kReachabilityChangedNotification, self,
                                                 {{kReachableKey, std::any(reachable)}});
    }));
}

bool Reachability::probe(const std::string& host,
                         uint16_t port,
                         double timeoutSeconds,
                         int wakeFD) {
    // One deadline covers all addresses: with 5 seconds, a first address that takes 4 leaves the
    // next one about 1.
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::microseconds(static_cast<int64_t>(timeoutSeconds * 1e6));
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return false;
    bool connected = false;
    for (addrinfo* address = found; address && !connected; address = address->ai_next) {
        int fd = ::socket(address->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            continue;
        // A non-blocking connect may succeed at once; EINPROGRESS means it is still under way, and
        // any other error moves on to the next address.
        if (::connect(fd, address->ai_addr, address->ai_addrlen) == 0) {
            connected = true;
        } else if (errno == EINPROGRESS) {
            connected = awaitConnect(fd, wakeFD, deadline);
        }
        ::close(fd);
        if (std::chrono::steady_clock::now() >= deadline)
            break;
    }
    ::freeaddrinfo(found);
    return connected;
}

}  // namespace base
