#pragma once
// Where captured samples come from. The default input is the desktop's
// microphone through SDL2 while the app runs in a window; otherwise (headless
// runs, no device) the file named by MQTestCaptureInputFile, delivered at the
// pace of base::Clock and followed by silence, or silence alone. read() hands
// over what arrived since the last call, mono at MQSampleRate. Main queue.

#include <memory>
#include <optional>
#include <vector>

#include "base/Error.h"

class MQAudioInput {
  public:
    virtual ~MQAudioInput() = default;
    [[nodiscard]] virtual std::optional<base::Error> start() = 0;
    virtual std::vector<float> read() = 0;
    // While paused nothing accumulates.
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;

    static std::unique_ptr<MQAudioInput> makeDefault();
    // Clock-paced samples from memory (the file input's engine; tests use it too).
    static std::unique_ptr<MQAudioInput> makeWithSamples(std::vector<float> samples);
};
