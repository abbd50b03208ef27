#pragma once
// The process's audio route bookkeeping: the route assertions in force and
// the announcement that the audio session is about to become active (which
// the app answers by adding its active-session assertion). This machine has
// one route, so the assertions decide nothing about where audio goes. Main queue.

#include <memory>
#include <vector>

class MQAudioSessionRoutingAssertion;

class MQAudioSessionRoutingController {
  public:
    static constexpr const char* WillActivateAudioSessionNotification =
        "MQAudioSessionRoutingControllerWillActivateAudioSessionNotification";

    static std::shared_ptr<MQAudioSessionRoutingController> sharedRouteController();

    void addRouteAssertion(const std::shared_ptr<MQAudioSessionRoutingAssertion>& assertion);
    // Removing one that was never added does nothing.
    void removeRouteAssertion(const std::shared_ptr<MQAudioSessionRoutingAssertion>& assertion);
    bool containsRouteAssertion(
        const std::shared_ptr<MQAudioSessionRoutingAssertion>& assertion) const;
    // Posts WillActivateAudioSessionNotification; capture and playback call it before they start.
    void willActivateAudioSession();

  private:
    std::vector<std::shared_ptr<MQAudioSessionRoutingAssertion>> assertions_;
};
