// A second process for the notification tests.
//   notify_helper echo PING PONG READY
//       observes PING, posts READY, and answers the first PING with PONG.
//   notify_helper distributed NAME CLAIMED_SENDER PAYLOAD ACK
//       posts the distributed notification NAME as CLAIMED_SENDER with PAYLOAD
//       and exits when ACK arrives.
// Exits with 0 on success and 1 after ten seconds without an answer.
#include <cstring>
#include <string>

#include "base/CrossProcessNotification.h"
#include "base/DispatchQueue.h"
#include "base/DistributedNotification.h"
#include "base/RunLoop.h"

namespace {

constexpr double kGiveUpSeconds = 10;

int echo(const std::string& ping, const std::string& pong, const std::string& ready) {
    bool answered = false;
    auto token = base::CrossProcessNotification::addObserver(
        ping, base::DispatchQueue::main(), [&](const std::string&) {
            if (!answered)
                base::CrossProcessNotification::post(pong);
            answered = true;
        });
    if (!token)
        return 2;
    base::CrossProcessNotification::post(ready);
    return base::RunLoop::main().runUntil([&] { return answered; }, kGiveUpSeconds) ? 0 : 1;
}

int distributed(const std::string& name,
                const std::string& sender,
                const std::string& payload,
                const std::string& ack) {
    bool acknowledged = false;
    auto token = base::CrossProcessNotification::addObserver(
        ack, base::DispatchQueue::main(), [&](const std::string&) { acknowledged = true; });
    if (!token)
        return 2;
    // Stays alive until the receiver has looked at who sent it.
    if (!base::DistributedNotification::post(name, sender, payload))
        return 2;
    return base::RunLoop::main().runUntil([&] { return acknowledged; }, kGiveUpSeconds) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "echo") == 0)
        return echo(argv[2], argv[3], argv[4]);
    if (argc == 6 && std::strcmp(argv[1], "distributed") == 0)
        return distributed(argv[2], argv[3], argv[4], argv[5]);
    return 2;
}
