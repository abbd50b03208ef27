/*
 * Makes the tokens that stand for a routing claim. The two factories differ only in the flag,
 * which is false unless the second is given true.
 */
#include "recordings/MQAudioSessionRoutingAssertion.h"

std::shared_ptr<MQAudioSessionRoutingAssertion>
MQAudioSessionRoutingAssertion::newForegroundAppAssertion() {
    return std::make_shared<MQAudioSessionRoutingAssertion>();
}

std::shared_ptr<MQAudioSessionRoutingAssertion>
MQAudioSessionRoutingAssertion::newForegroundAppAssertionRequiringActiveAudioSession(
    bool requiresActiveSession) {
    auto assertion = std::make_shared<MQAudioSessionRoutingAssertion>();
    assertion->requiresActiveSession_ = requiresActiveSession;
    return assertion;
}
