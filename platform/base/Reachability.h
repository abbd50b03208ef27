#pragma once
// Whether a host answers on a port: a non-blocking TCP connect, made on a
// background thread when observing starts, at each interval of a main-loop
// timer (so base::Clock drives it) and on checkNow(). Observers hear of every
// change (the first answer included) on their queue, and the default
// notification centre posts kReachabilityChangedNotification with the flag
// under kReachableKey. Not a route or interface monitor: a host that stops
// listening is "not reachable", which is what a caller of the service sees.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/ObserverToken.h"
#include "base/URL.h"

namespace base {

class DispatchQueue;
class Timer;

class Reachability : public std::enable_shared_from_this<Reachability> {
  public:
    static constexpr const char* kReachabilityChangedNotification =
        "ReachabilityChangedNotification";
    static constexpr const char* kReachableKey = "ReachabilityReachableKey";  // a bool
    static constexpr double kDefaultInterval = 10;
    static constexpr double kDefaultProbeTimeout = 5;

    using Block = std::function<void(bool reachable)>;

    Reachability(std::string host, uint16_t port);
    ~Reachability();
    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

    // The process's shared observer of host:port.
    static std::shared_ptr<Reachability> forHost(const std::string& host, uint16_t port);
    // For a URL's host and port (80 or 443 by scheme when it names none);
    // nullptr without a host or a known port.
    static std::shared_ptr<Reachability> forURL(const URL& url);

    const std::string& host() const { return host_; }
    uint16_t port() const { return port_; }

    // The last answer; none before the first probe ended.
    std::optional<bool> isReachable() const;

    // Calls block on queue (nullptr: the main queue) with each change, until
    // the token is released. The first observer starts the probing (a probe at
    // once, then one each interval); the last one to go stops it.
    [[nodiscard]] std::shared_ptr<ObserverToken> addObserver(std::shared_ptr<DispatchQueue> queue,
                                                             Block block);

    // Probes now (unless a probe is already running), observed or not.
    void checkNow();

    double interval() const;
    void setInterval(double seconds);
    double probeTimeout() const;
    void setProbeTimeout(double seconds);

    // One blocking probe: whether a TCP connection to host:port opens within
    // timeout seconds.
    static bool probe(const std::string& host,
                      uint16_t port,
                      double timeoutSeconds,
                      int wakeFD = -1);

  private:
    struct Registration;

    void startTimerLocked();
    void stopTimerLocked();
    void removeRegistration(uint64_t id);
    void runWorker();
    void report(bool reachable);

    const std::string host_;
    const uint16_t port_;

    mutable std::mutex mutex_;
    std::condition_variable wakeWorker_;
    std::vector<std::shared_ptr<Registration>> registrations_;
    uint64_t nextID_ = 1;
    std::optional<bool> reachable_;
    double interval_ = kDefaultInterval;
    double probeTimeout_ = kDefaultProbeTimeout;
    std::shared_ptr<Timer> timer_;
    bool probeRequested_ = false;
    bool stopping_ = false;
    int wakeFD_ = -1;  // interrupts a probe in progress when stopping
    std::thread worker_;
};

}  // namespace base
