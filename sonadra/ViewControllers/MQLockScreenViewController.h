#pragma once
// The recording screen shown while the device is locked (on a secure
// screen), in its first, plain form: the running take's title and length
// and a pause/resume button. It exists only while a capture session runs
// (create() answers none otherwise). The full lock-screen view replaces it;
// the interface stays.

#include <memory>
#include <string>

#include "recordings/MQCaptureSessionObserver.h"
#include "ui/controllers/ViewController.h"

class MQCaptureSession;

namespace ui {
class Button;
class Label;
}  // namespace ui

class MQLockScreenViewController : public ui::ViewController, public MQCaptureSessionObserver {
  public:
    // None without an active capture session.
    static std::shared_ptr<MQLockScreenViewController> create();

    explicit MQLockScreenViewController(std::shared_ptr<MQCaptureSession> session);
    ~MQLockScreenViewController() override;
    std::string className() const override { return "MQLockScreenViewController"; }

    const std::shared_ptr<MQCaptureSession>& captureSession() const { return session_; }

    // ui::ViewController:
    void loadView() override;

    // MQCaptureSessionObserver:
    void captureSessionDidFinish(MQCaptureSession& session, bool success) override;
    void captureSessionRateDidChange(MQCaptureSession& session, float rate) override;
    void captureSessionDestinationFragmentDurationDidChange(MQCaptureSession& session,
                                                            double duration) override;

  private:
    void update();

    std::shared_ptr<MQCaptureSession> session_;
    std::shared_ptr<ui::Label> durationLabel_;
    std::shared_ptr<ui::Button> pauseButton_;
};
