/*
 * Declares an abstract interface without state, whose calls return nothing; the capture state
 * comes back as an MQAVState through a callback.
 */
#pragma once
// What the lock-screen host asks of the app's current-recording service.

#include <functional>

#include "gfx/Color.h"
#include "recordings/MQAVState.h"

class MQUIServiceCurrentRecordingViewController {
  public:
    virtual ~MQUIServiceCurrentRecordingViewController() = default;
    virtual void setScreenUpdatesDisabled(bool disabled) = 0;
    virtual void presentLockscreenInterfaceWithBackgroundColor(
        const gfx::Color& backgroundColor,
        const gfx::Color& waveformForegroundColor,
        const gfx::Color& waveformBackgroundColor) = 0;
    virtual void dismissLockscreenInterface() = 0;
    // The callback gets the state by const reference, so a receiver that needs it later should
    // copy it.
    virtual void loadCaptureStateWithCompletionBlock(
        std::function<void(const MQAVState& state)> completion) = 0;
};
