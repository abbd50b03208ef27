/*
 * Keeps at most one lock-screen child controller and relays its capture state to a host.
 * Presenting recolours a copy of the default UI configuration, attaches the child and subscribes
 * to its state; dismissing undoes this through clearLockscreen. State runs from the child's
 * observer through setAVState, which drops repeats, to host_. The host has to be set before
 * presenting, or the first state reaches nobody.
 */
#include "MQCurrentRecordingServiceViewController.h"

#include "MQLockScreenViewController.h"
#include "base/DispatchQueue.h"
#include "base/SelfReference.h"
#include "recordings/MQLog.h"
#include "recordings/MQUIConfiguration.h"
#include "recordings/MQViewControllerAdditions.h"
#include "ui/views/View.h"

namespace {
constexpr const char* kLogFile = "MQCurrentRecordingServiceViewController";
}

MQCurrentRecordingServiceViewController::MQCurrentRecordingServiceViewController() {
    MQLog(MQLogCategory::LockScreen, MQLogLevelWarning, kLogFile,
          "Creating service view controller");
}

MQCurrentRecordingServiceViewController::~MQCurrentRecordingServiceViewController() {
    // Others can hold the screen through lockscreenViewController(), so it may outlive this
    // controller and must not keep its observer.
    if (lockscreen_)
        lockscreen_->setAVStateObserver(nullptr);
}

void MQCurrentRecordingServiceViewController::willAppearInRemoteViewController(
    std::shared_ptr<MQUIClientCurrentRecordingViewController> host) {
    host_ = std::move(host);
}

void MQCurrentRecordingServiceViewController::setScreenUpdatesDisabled(bool disabled) {
    MQLog(MQLogCategory::LockScreen, MQLogLevelWarning, kLogFile,
          std::string("[SERVICE] setScreenUpdatesDisabled:") + (disabled ? "1" : "0"));
    // Stored even with no screen up; the next presentation applies it to the new screen.
    screenUpdatesDisabled_ = disabled;
    if (lockscreen_)
        mq_setScreenUpdatesDisabled(lockscreen_, disabled);
}

void MQCurrentRecordingServiceViewController::presentLockscreenInterfaceWithBackgroundColor(
    const gfx::Color& backgroundColor,
    const gfx::Color& waveformForegroundColor,
    const gfx::Color& waveformBackgroundColor) {
    MQLog(MQLogCategory::LockScreen, MQLogLevelWarning, kLogFile,
          "[SERVICE] presentLockscreenInterfaceWithBackgroundColor:" + backgroundColor.hexString() +
              " waveformForegroundColor:" + waveformForegroundColor.hexString());
    // A second presentation is ignored, new colours included, until the first is dismissed.
    if (lockscreen_)
        return;
    // The default configuration is shared, so the colours go into a copy.
    auto configuration =
        std::make_shared<MQUIConfiguration>(*MQUIConfiguration::defaultConfiguration());
    configuration->backgroundColor = backgroundColor;
    configuration->waveformColor = waveformForegroundColor;
    configuration->waveformBackgroundColor = waveformBackgroundColor;
    lockscreen_ = MQLockScreenViewController::create();
    // lockscreen_ stays null here, so a later presentation can try again.
    if (!lockscreen_) {
        if (host_)
            host_->currentRecordingDidEnd();
        return;
    }
    lockscreen_->setUIConfiguration(configuration);
    lockscreen_->view()->setFrame(view()->bounds());
    lockscreen_->view()->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth |
                                             ui::ViewAutoresizingFlexibleHeight);
    mq_setScreenUpdatesDisabled(lockscreen_, screenUpdatesDisabled_);
    addChildViewController(lockscreen_);
    view()->addSubview(lockscreen_->view());
    lockscreen_->didMoveToParentViewController(base::sharedFrom(this));
    // The host gets the current state at once, then every change.
    std::weak_ptr<MQCurrentRecordingServiceViewController> weak = base::sharedFrom(this);
    // The screen is owned by this controller and stores the observer, so a strong capture would
    // form a cycle.
    lockscreen_->setAVStateObserver([weak](const MQAVState& state) {
        if (auto self = weak.lock())
            self->setAVState(state);
    });
    setAVState(lockscreen_->AVState());
}

void MQCurrentRecordingServiceViewController::dismissLockscreenInterface() {
    MQLog(MQLogCategory::LockScreen, MQLogLevelWarning, kLogFile,
          "[SERVICE] dismissLockscreenInterface");
    clearLockscreen();
}

void MQCurrentRecordingServiceViewController::clearLockscreen() {
    if (!lockscreen_)
        return;
    // The observer goes first, so nothing the teardown triggers in the screen reaches the host.
    lockscreen_->setAVStateObserver(nullptr);
    lockscreen_->willMoveToParentViewController(nullptr);
    lockscreen_->view()->removeFromSuperview();
    lockscreen_->removeFromParentViewController();
    lockscreen_.reset();
}

void MQCurrentRecordingServiceViewController::loadCaptureStateWithCompletionBlock(
    std::function<void(const MQAVState& state)> completion) {
    std::weak_ptr<MQCurrentRecordingServiceViewController> weak = base::sharedFrom(this);
    // The completion runs later on the main queue and gets the state as it is then, not as it was
    // at the call. It is dropped if the controller is gone by that time.
    base::DispatchQueue::main()->async([weak, completion = std::move(completion)] {
        if (auto self = weak.lock(); self && completion)
            completion(self->AVState_);
    });
}

void MQCurrentRecordingServiceViewController::setAVState(const MQAVState& state) {
    if (state == AVState_)
        return;
    // Stored before the host is called, so a host that reads AVState() in its callback sees the
    // new value.
    AVState_ = state;
    if (host_)
        host_->currentRecordingAVStateDidChange(AVState_);
}
