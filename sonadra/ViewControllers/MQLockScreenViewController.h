#pragma once
// The recording screen shown outside the unlocked app (the lock-screen panel
// and the secure screen): the running take's live waveform, elapsed time,
// name and date, record/pause controls, a trim button and a one-row list of
// the recording. Recording pauses and resumes here; everything else asks the
// system to open the app behind the unlock prompt. It exists only while a
// capture session runs (create() answers none otherwise).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "recordings/MQAVState.h"
#include "recordings/MQAVWaveformViewController.h"
#include "recordings/MQCaptureSessionObserver.h"
#include "recordings/MQControlsView.h"
#include "ui/controllers/ViewController.h"

class MQCaptureSession;
class MQLockScreenTableViewController;
class MQUIConfiguration;

namespace ui {
class Button;
class Label;
}  // namespace ui

class MQLockScreenViewController : public ui::ViewController,
                                   public MQCaptureSessionObserver,
                                   public MQControlsViewDelegate,
                                   public MQAVWaveformViewControllerDelegate {
  public:
    static constexpr const char* AppBundleIdentifier = "com.quenvar.Sonadra";
    // A take shorter than this starts with the window shifted left by the offset.
    static constexpr double ShortSessionDuration = 3.0;
    static constexpr double ShortSessionOffset = 0.4;

    // None without an active capture session (logged as an error).
    static std::shared_ptr<MQLockScreenViewController> create();

    explicit MQLockScreenViewController(std::shared_ptr<MQCaptureSession> session);
    ~MQLockScreenViewController() override;
    void didCreate() override;
    std::string className() const override { return "MQLockScreenViewController"; }

    const std::shared_ptr<MQCaptureSession>& captureSession() const { return session_; }
    const MQAVState& AVState() const { return AVState_; }
    // Heard on every change of AVState (the remote service passes it on).
    void setAVStateObserver(std::function<void(const MQAVState&)> observer) {
        AVStateObserver_ = std::move(observer);
    }
    const std::shared_ptr<MQUIConfiguration>& UIConfiguration() const { return configuration_; }
    void setUIConfiguration(std::shared_ptr<MQUIConfiguration> configuration);

    const std::shared_ptr<MQAVWaveformViewController>& waveformViewController() const {
        return waveform_;
    }
    const std::shared_ptr<ui::Label>& timeDisplayLabel() const { return timeLabel_; }
    // How often the time label's text was written.
    int64_t timeDisplayWriteCount() const { return timeWrites_; }
    const std::shared_ptr<ui::Label>& recordingNameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& recordingDateLabel() const { return dateLabel_; }
    const std::shared_ptr<ui::Button>& selectionEditingModeButton() const { return trimButton_; }
    const std::shared_ptr<MQControlsView>& controlsView() const { return controls_; }
    const std::shared_ptr<MQLockScreenTableViewController>& recordingsViewController() const {
        return list_;
    }
    bool isCaptureSessionTerminated() const { return terminated_; }
    // The time shown, to the hundredth (truncated); written only when that changes.
    void setTimeDisplayTextWithTimeValue(double seconds);

    // ui::ViewController:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

    // MQControlsViewDelegate:
    void controlsViewDidChooseStartRecording(MQControlsView& view) override;
    void controlsViewDidChoosePauseRecording(MQControlsView& view) override;
    void controlsViewDidChooseStartPlaying(MQControlsView& view) override;
    void controlsViewDidChoosePausePlaying(MQControlsView& view) override;
    void controlsViewDidChooseDone(MQControlsView& view) override;

    // MQCaptureSessionObserver:
    void captureSessionDidFinish(MQCaptureSession& session, bool success) override;
    void captureSessionRateDidChange(MQCaptureSession& session, float rate) override;
    void captureSessionDestinationFragmentDurationDidChange(MQCaptureSession& session,
                                                            double duration) override;

  private:
    void setAVState(const MQAVState& state);
    void applyUIConfiguration();
    void reloadRecordingAttributes();
    void requestUnlock();
    void setTrimButtonEnabled(bool enabled);
    void updateForChangedAVTimes();
    void updateInterfaceForCaptureSession();

    std::shared_ptr<MQCaptureSession> session_;
    std::shared_ptr<MQUIConfiguration> configuration_;
    std::shared_ptr<MQAVWaveformViewController> waveform_;
    std::shared_ptr<MQLockScreenTableViewController> list_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> dateLabel_;
    std::shared_ptr<ui::Button> trimButton_;
    std::shared_ptr<MQControlsView> controls_;
    std::function<void(const MQAVState&)> AVStateObserver_;
    MQAVState AVState_ = MQAVState::inactiveState();
    bool terminated_ = false;
    double timeValue_ = -1;
    int64_t timeWrites_ = 0;
};
