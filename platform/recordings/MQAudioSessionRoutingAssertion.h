#pragma once
// A claim on how audio is routed while it is held: the foreground app's
// claim, optionally only while its audio session is active. A token; the
// routing controller keeps the ones added.

#include <memory>

class MQAudioSessionRoutingAssertion {
  public:
    static std::shared_ptr<MQAudioSessionRoutingAssertion> newForegroundAppAssertion();
    static std::shared_ptr<MQAudioSessionRoutingAssertion>
    newForegroundAppAssertionRequiringActiveAudioSession(bool requiresActiveSession);

    bool requiresActiveAudioSession() const { return requiresActiveSession_; }

  private:
    bool requiresActiveSession_ = false;
};
