#pragma once
// Serves the current-recording panel to lock-screen hosts over the remote
// view service: each host that connects gets its own
// MQCurrentRecordingServiceViewController in a window of its own, off the
// app's screen, and talks to it in JSON messages:
//   host → app  {"op": "setScreenUpdatesDisabled", "disabled": b}
//               {"op": "present", "backgroundColor": "#RRGGBB",
//                "waveformForegroundColor": …, "waveformBackgroundColor": …}
//               {"op": "dismiss"}  {"op": "loadCaptureState"}
//               {"op": "snapshot", "scale": s}   (a PNG of the panel)
//   app → host  {"event": "currentRecordingAVStateDidChange", "captureState": n, "previewState": n}
//               {"event": "currentRecordingDidEnd"}
//               {"event": "captureState", "captureState": n, "previewState": n}
//               {"event": "snapshot", "png": base64}  or  {"event": "error", "message": …}

#include <memory>
#include <string>

#include "base/Error.h"

class MQRemoteViewService;

class MQCurrentRecordingService {
  public:
    static constexpr const char* ServiceName = "com.quenvar.Sonadra.current-recording";

    static base::Result<std::unique_ptr<MQCurrentRecordingService>> start(
        const std::string& serviceName = ServiceName);
    ~MQCurrentRecordingService();

    const MQRemoteViewService& transport() const { return *service_; }

  private:
    explicit MQCurrentRecordingService(std::unique_ptr<MQRemoteViewService> service);
    std::unique_ptr<MQRemoteViewService> service_;
};
