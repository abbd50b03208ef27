#pragma once
// What a capture session or the preview player is doing, as one value.
// Capture states: 0 idle, 1 preparing, 2 capturing, 3 paused, 4 finished.
// Preview states: 0 not playing, 1 preparing to play, 2 playing.

#include <cstdint>

enum MQAVCaptureState : int64_t {
    MQAVCaptureStateIdle = 0,
    MQAVCaptureStatePreparing = 1,
    MQAVCaptureStateCapturing = 2,
    MQAVCaptureStatePaused = 3,
    MQAVCaptureStateFinished = 4,
};

enum MQAVPreviewState : int64_t {
    MQAVPreviewStateNotPlaying = 0,
    MQAVPreviewStatePreparing = 1,
    MQAVPreviewStatePlaying = 2,
};

struct MQAVState {
    int64_t captureState = MQAVCaptureStateIdle;
    int64_t previewState = MQAVPreviewStateNotPlaying;

    int64_t AVCaptureState() const { return captureState; }
    int64_t AVPreviewState() const { return previewState; }
    bool isPreviewActive() const { return previewState != MQAVPreviewStateNotPlaying; }
    bool isCaptureActive() const {
        return captureState == MQAVCaptureStateCapturing || captureState == MQAVCaptureStatePaused;
    }
    // Recording now, or about to: not paused.
    bool isCaptureActiveOrPreparing() const {
        return captureState == MQAVCaptureStatePreparing ||
               captureState == MQAVCaptureStateCapturing;
    }

    // Nothing captured or playing.
    static MQAVState inactiveState() { return {}; }
    // The state with preview playback toggled: a stopped preview starts
    // (preparing first), a preparing or playing one stops.
    MQAVState assetStateByTogglingPreview() const {
        MQAVState toggled = *this;
        toggled.previewState = previewState == MQAVPreviewStateNotPlaying
                                   ? MQAVPreviewStatePreparing
                                   : MQAVPreviewStateNotPlaying;
        return toggled;
    }
    bool operator==(const MQAVState&) const = default;
};
