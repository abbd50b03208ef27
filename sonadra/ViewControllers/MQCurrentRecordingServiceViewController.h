#pragma once
// The app's side of the lock-screen panel: made for a host, it embeds the
// recording screen when the host presents it and passes the screen's
// capture state on to the host, each change once. Without a running
// recording the host hears that the recording ended.

#include <functional>
#include <memory>
#include <string>

#include "MQUIClientCurrentRecordingViewController.h"
#include "MQUIServiceCurrentRecordingViewController.h"
#include "ui/controllers/ViewController.h"

class MQLockScreenViewController;

class MQCurrentRecordingServiceViewController : public ui::ViewController,
                                                public MQUIServiceCurrentRecordingViewController {
  public:
    MQCurrentRecordingServiceViewController();
    ~MQCurrentRecordingServiceViewController() override;
    std::string className() const override { return "MQCurrentRecordingServiceViewController"; }
    static bool isSecureForRemoteViewService() { return true; }

    // The host's side, kept for the controller's life.
    void willAppearInRemoteViewController(
        std::shared_ptr<MQUIClientCurrentRecordingViewController> host);

    const MQAVState& AVState() const { return AVState_; }
    void setAVState(const MQAVState& state);
    const std::shared_ptr<MQLockScreenViewController>& lockscreenViewController() const {
        return lockscreen_;
    }

    // MQUIServiceCurrentRecordingViewController:
    void setScreenUpdatesDisabled(bool disabled) override;
    void presentLockscreenInterfaceWithBackgroundColor(
        const gfx::Color& backgroundColor,
        const gfx::Color& waveformForegroundColor,
        const gfx::Color& waveformBackgroundColor) override;
    void dismissLockscreenInterface() override;
    void loadCaptureStateWithCompletionBlock(
        std::function<void(const MQAVState& state)> completion) override;

  private:
    void clearLockscreen();

    bool screenUpdatesDisabled_ = false;
    std::shared_ptr<MQUIClientCurrentRecordingViewController> host_;
    std::shared_ptr<MQLockScreenViewController> lockscreen_;
    MQAVState AVState_ = MQAVState::inactiveState();
};
