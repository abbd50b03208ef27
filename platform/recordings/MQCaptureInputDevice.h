#pragma once
// The capture device of the process (one shared instance): it runs at most
// one capture session at a time, tells the app through
// CaptureSessionDidChangeNotification whenever its active session comes or
// goes, and ends sessions, handing each take to its composition controller.
// The input a session reads is made by the input factory (the default input
// unless a test sets another). Main queue.

#include <functional>
#include <memory>
#include <optional>

#include "base/Error.h"
#include "recordings/MQAudioInput.h"

class MQCaptureSession;

class MQCaptureInputDevice : public std::enable_shared_from_this<MQCaptureInputDevice> {
  public:
    static constexpr const char* CaptureSessionDidChangeNotification =
        "MQCaptureInputDeviceCaptureSessionDidChangeNotification";

    using FinishedBlock = std::function<void(bool success, std::optional<base::Error> error)>;
    using InputFactory = std::function<std::unique_ptr<MQAudioInput>()>;

    static std::shared_ptr<MQCaptureInputDevice> sharedCaptureDevice();

    std::shared_ptr<MQCaptureSession> activeCaptureSession() const { return active_; }
    // The app may be suspended only while nothing is being captured.
    bool canExitApplication() const { return !active_; }

    // Ends the session: the last samples are written, the take goes into the
    // recording, observers and the block hear whether it all went in.
    void finishRecordingWithSession(const std::shared_ptr<MQCaptureSession>& session,
                                    FinishedBlock sessionFinishedBlock = nullptr);

    // nullptr restores the default input.
    static void setInputFactory(InputFactory factory);
    std::unique_ptr<MQAudioInput> makeInput() const;

    // For the composition controller: the session becomes the active one.
    [[nodiscard]] std::optional<base::Error> startSession(
        const std::shared_ptr<MQCaptureSession>& session);

  private:
    void postChange();

    std::shared_ptr<MQCaptureSession> active_;
};
