#pragma once
// The screen of one memo being recorded or looked at, in its first, plain
// form: the memo's title and length, a record/pause button and a Done
// button. It records through its composition controller (a take at the end
// of the memo), finishes a running take before it lets itself be dismissed,
// and answers the questions of the panel and the shell (idle dismissal,
// dismiss options, the waveform on show). The full edit screen with its
// waveform, trimming, renaming and alerts replaces this one; the interface
// stays.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "recordings/MQCaptureSessionObserver.h"
#include "ui/controllers/ViewController.h"

class MQEditMemoViewController;
class MQLayoutMetrics;
class MQSavedRecordingCompositionController;
class MQWaveformDataSource;

namespace base {
class Timer;
}
namespace ui {
class Button;
class Label;
}  // namespace ui

// Dismiss options: bit value 1 lets the panel's drag push the screen away,
// bit value 2 keeps the recordings list selectable while it is on show.
using MQEditMemoDismissOptions = uint64_t;
inline constexpr MQEditMemoDismissOptions MQEditMemoDismissOptionsAll = 255;
inline constexpr MQEditMemoDismissOptions MQEditMemoDismissOptionAllowsPush = 1;
inline constexpr MQEditMemoDismissOptions MQEditMemoDismissOptionAllowsListSelection = 2;

class MQEditMemoViewControllerDelegate {
  public:
    virtual ~MQEditMemoViewControllerDelegate() = default;
    // Done was chosen.
    virtual void editMemoViewControllerDidFinish(
        MQEditMemoViewController& editMemoViewController) = 0;
};

// Implemented by the containers that hear about changed dismiss options.
class MQEditMemoDismissOptionsObserving {
  public:
    virtual ~MQEditMemoDismissOptionsObserving() = default;
    virtual void presentedEditMemoViewControllerDidChangeDismissOptions(
        const std::shared_ptr<MQEditMemoViewController>& editMemoViewController) = 0;
};
// Hands the notice to the nearest ancestor of `from` (its parent first) that observes it.
void MQAnnounceDismissOptionsChange(
    const std::shared_ptr<ui::ViewController>& from,
    const std::shared_ptr<MQEditMemoViewController>& editMemoViewController);

class MQEditMemoViewController : public ui::ViewController, public MQCaptureSessionObserver {
  public:
    // nullptr: a new recording.
    explicit MQEditMemoViewController(
        std::shared_ptr<MQSavedRecordingCompositionController> controller);
    ~MQEditMemoViewController() override;
    std::string className() const override { return "MQEditMemoViewController"; }

    const std::shared_ptr<MQSavedRecordingCompositionController>& compositionController() const {
        return controller_;
    }
    std::shared_ptr<MQEditMemoViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MQEditMemoViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Starts a take at the end of the memo, or resumes a paused one.
    void beginOrResumeCapturing();
    void pauseCapturing();
    bool isCapturing() const;
    // False while a take runs (the memo is not complete yet).
    bool canDismissForIdleEvent() const;
    // A running take is finished (and saved) first; the handler hears whether the screen may go.
    void prepareToDismissWithDismissHandler(std::function<void(bool canDismiss)> handler);

    MQEditMemoDismissOptions dismissOptions() const { return dismissOptions_; }
    // Announced up the parent chain when it changes.
    void setDismissOptions(MQEditMemoDismissOptions options);

    std::shared_ptr<MQWaveformDataSource> activeWaveformDataSource() const;
    void setLayoutMetrics(std::shared_ptr<MQLayoutMetrics> metrics);
    // A new recording's Done button is enabled only when allowed.
    void setCanEnableDoneButton(bool enabled);

    // ui::ViewController:
    void loadView() override;
    void viewWillAppear(bool animated) override;

    // MQCaptureSessionObserver:
    void captureSessionDidFinish(MQCaptureSession& session, bool success) override;
    void captureSessionRateDidChange(MQCaptureSession& session, float rate) override;
    void captureSessionDestinationFragmentDurationDidChange(MQCaptureSession& session,
                                                            double duration) override;

  private:
    void updateInterface();
    void doneTapped();
    void recordTapped();

    std::shared_ptr<MQSavedRecordingCompositionController> controller_;
    std::weak_ptr<MQEditMemoViewControllerDelegate> delegate_;
    MQEditMemoDismissOptions dismissOptions_ = MQEditMemoDismissOptionsAll;
    std::shared_ptr<MQLayoutMetrics> metrics_;
    bool canEnableDone_ = true;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> durationLabel_;
    std::shared_ptr<ui::Button> recordButton_;
    std::shared_ptr<ui::Button> doneButton_;
};
