/*
 * Passes platform events on to the capture device and the delegate. The two undo-alert methods
 * work as a pair through undoAlertView_ and alertDidCancelBlock_: the first stores how to resume,
 * the second uses it up.
 */
#include "RecorderApp.h"

#include "RecorderAppDelegate.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQCaptureSession.h"

bool RecorderApp::applicationSuspendWithSettings() const {
    return MQCaptureInputDevice::sharedCaptureDevice()->canExitApplication();
}

void RecorderApp::applicationDidResume() {
    if (auto d = std::dynamic_pointer_cast<RecorderAppDelegate>(delegate()))
        d->applicationDidResume(*this);
}

void RecorderApp::showEditAlertViewWithUndoManager(const void* alert) {
    // The alert that is about to show is the one whose dismissal counts.
    undoAlertView_ = alert;
    alertDidCancelBlock_ = nullptr;
    auto device = MQCaptureInputDevice::sharedCaptureDevice();
    auto session = device->activeCaptureSession();
    // Only a session that is capturing gets a resume block, so Cancel does not restart one that
    // was already paused. The state has to be read before pauseCapturing below changes it.
    if (session && session->AVState().AVCaptureState() == MQAVCaptureStateCapturing) {
        std::weak_ptr<MQCaptureSession> weak = session;
        alertDidCancelBlock_ = [weak, device] {
            auto s = weak.lock();
            if (s && device->activeCaptureSession() == s)
                s->resumeCapturing();
        };
    }
    if (session)
        session->pauseCapturing();
}

void RecorderApp::editAlertViewDidDismiss(const void* alert, bool cancelled) {
    // The dismissal of another alert leaves the pending block in place.
    if (!alert || alert != undoAlertView_)
        return;
    if (cancelled && alertDidCancelBlock_)
        alertDidCancelBlock_();
    alertDidCancelBlock_ = nullptr;
    undoAlertView_ = nullptr;
}
