#pragma once
// Makes demonstration recordings when asked (MQTestCreateDebugRecordingCount
// > 0 and no recordings yet): short synthesized tones titled "Recording 1",
// "Recording 2", …, a minute apart. For screenshots and manual testing.

#include <memory>

class MQDebugRecordingController {
  public:
    static std::shared_ptr<MQDebugRecordingController> sharedInstance();
    void startCreatingDebugContentIfRequested();
};
