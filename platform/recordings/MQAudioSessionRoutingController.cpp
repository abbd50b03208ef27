/*
 * Keeps one process-wide list of route assertions, compared by pointer, and posts the notice that
 * an audio session is about to start. It never looks inside an assertion.
 */
#include "recordings/MQAudioSessionRoutingController.h"

#include <algorithm>

#include "base/NotificationCenter.h"

std::shared_ptr<MQAudioSessionRoutingController>
MQAudioSessionRoutingController::sharedRouteController() {
    static auto controller = std::make_shared<MQAudioSessionRoutingController>();
    return controller;
}

void MQAudioSessionRoutingController::addRouteAssertion(
    const std::shared_ptr<MQAudioSessionRoutingAssertion>& assertion) {
    // Null and repeated assertions are dropped, so each is held once and a single
    // removeRouteAssertion lets it go.
    if (assertion && !containsRouteAssertion(assertion))
        assertions_.push_back(assertion);
}

void MQAudioSessionRoutingController::removeRouteAssertion(
    const std::shared_ptr<MQAudioSessionRoutingAssertion>& assertion) {
    std::erase(assertions_, assertion);
}

bool MQAudioSessionRoutingController::containsRouteAssertion(
    const std::shared_ptr<MQAudioSessionRoutingAssertion>& assertion) const {
    return std::find(assertions_.begin(), assertions_.end(), assertion) != assertions_.end();
}

void MQAudioSessionRoutingController::willActivateAudioSession() {
    base::NotificationCenter::defaultCenter().post(WillActivateAudioSessionNotification);
}
