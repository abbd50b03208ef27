/*
 * Runs the process's single active capture session and takes it through its end. startSession
 * claims the device, and finishRecordingWithSession stops the capture, passes the take to the
 * composition controller, frees the device and then reports. Each change of the active session is
 * posted as a notification.
 */
#include "recordings/MQCaptureInputDevice.h"

#include <mutex>

#include "base/NotificationCenter.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQSavedRecordingCompositionController.h"

namespace {

// Starts out as an empty function, which makeInput takes to mean the default input.
MQCaptureInputDevice::InputFactory& inputFactory() {
    static MQCaptureInputDevice::InputFactory factory;
    return factory;
}

}  // namespace

std::shared_ptr<MQCaptureInputDevice> MQCaptureInputDevice::sharedCaptureDevice() {
    static auto device = std::make_shared<MQCaptureInputDevice>();
    return device;
}

void MQCaptureInputDevice::setInputFactory(InputFactory factory) {
    inputFactory() = std::move(factory);
}

std::unique_ptr<MQAudioInput> MQCaptureInputDevice::makeInput() const {
    if (inputFactory())
        return inputFactory()();
    return MQAudioInput::makeDefault();
}

std::optional<base::Error> MQCaptureInputDevice::startSession(
    const std::shared_ptr<MQCaptureSession>& session) {
    if (active_)
        return base::Error::withDescription("MQAudioErrorDomain", 30, "the device is busy");
    // The session becomes active only once it has started, so a failed start leaves the device
    // free and posts nothing.
    if (auto error = session->start())
        return error;
    active_ = session;
    postChange();
    return std::nullopt;
}

void MQCaptureInputDevice::finishRecordingWithSession(
    const std::shared_ptr<MQCaptureSession>& session,
    FinishedBlock sessionFinishedBlock) {
    // Also catches a session that was already finished, since active_ no longer points to it.
    if (!session || session != active_) {
        if (sessionFinishedBlock)
            sessionFinishedBlock(false, base::Error::withDescription("MQAudioErrorDomain", 31,
                                                                     "not the active session"));
        return;
    }
    // Held across the calls below: observers may drop their last reference.
    auto keep = session;
    // Capturing stops before the controller is given the session.
    bool written = session->stopCapturing();
    auto controller = session->compositionController();
    std::optional<base::Error> error;
    MQSavedRecordingCompositionController::SessionFinishedBlock controllerBlock;
    if (controller) {
        error = controller->captureSessionDidFinish(*session);
        controllerBlock = controller->takeSessionFinishedBlock();
    }
    // The controller's own error is kept when there is one; this one covers a take that failed to
    // be written in full.
    if (!written && !error)
        error = base::Error::withDescription("MQAudioErrorDomain", 32, "the take was cut short");
    bool success = !error;
    // Cleared before anyone is told, so observers and blocks find the device idle and may start
    // another session.
    active_.reset();
    postChange();
    session->markFinished(success);
    if (session->isCaptureEndSoundEffectEnabled())
        MQCaptureSession::playCaptureDidFinishSoundEffectWithCompletionBlock(nullptr);
    // The controller's block hears the result before the caller's.
    if (controllerBlock)
        controllerBlock(success, error);
    if (sessionFinishedBlock)
        sessionFinishedBlock(success, error);
}

void MQCaptureInputDevice::postChange() {
    base::NotificationCenter::defaultCenter().post(CaptureSessionDidChangeNotification,
                                                   shared_from_this());
}
