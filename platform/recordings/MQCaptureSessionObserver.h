#pragma once
// What a capture session tells the objects that follow it, on the main queue.

#include <memory>

class MQCaptureSession;

class MQCaptureSessionObserver {
  public:
    virtual ~MQCaptureSessionObserver() = default;
    virtual void captureSessionDidFinish(MQCaptureSession& session, bool success) {
        (void)session;
        (void)success;
    }
    // Rate 1 while capturing, 0 while paused.
    virtual void captureSessionRateDidChange(MQCaptureSession& session, float rate) {
        (void)session;
        (void)rate;
    }
    virtual void captureSessionDestinationFragmentDurationDidChange(MQCaptureSession& session,
                                                                    double duration) {
        (void)session;
        (void)duration;
    }
};
