#pragma once
// The recorder's application object: it answers whether the app may be
// suspended (not while a recording is captured), forwards resuming to the
// delegate, and pauses a running recording while the shake-to-undo alert is
// up (Cancel resumes it, Undo leaves it paused).

#include <functional>
#include <memory>

#include "ui/app/Application.h"

class MQCaptureSession;

class RecorderApp : public ui::Application {
  public:
    // Whether the platform may suspend the app now.
    bool applicationSuspendWithSettings() const;
    void applicationDidResume();

    // The platform is about to show its shake-to-undo alert; the alert's identity is `alert`.
    void showEditAlertViewWithUndoManager(const void* alert) override;
    // The alert went away; `cancelled` when its cancel button was chosen.
    void editAlertViewDidDismiss(const void* alert, bool cancelled) override;

  private:
    const void* undoAlertView_ = nullptr;
    std::function<void()> alertDidCancelBlock_;
};
