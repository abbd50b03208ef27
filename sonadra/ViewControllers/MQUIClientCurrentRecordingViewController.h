#pragma once
// What the lock-screen host hears from the app's current-recording service.

#include "recordings/MQAVState.h"

class MQUIClientCurrentRecordingViewController {
  public:
    virtual ~MQUIClientCurrentRecordingViewController() = default;
    virtual void currentRecordingAVStateDidChange(const MQAVState& state) = 0;
    virtual void currentRecordingDidEnd() = 0;
};
