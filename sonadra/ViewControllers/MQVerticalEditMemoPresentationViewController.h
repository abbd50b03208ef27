#pragma once
// The memo panel: its record controls at the top with the recordings list
// below, and, while a memo is open, the memo's edit screen at the top with
// the controls and the list pushed down below it. It slides edit screens in
// and out, lets a drag of the list upwards push the edit screen away, starts
// a new recording from its record button, turns list selections and edit
// requests into edit screens, plays the selected recording, and keeps the
// navigation item in step. It asks its delegate (the vertical root) before
// it takes an edit screen away.

#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "MQEditMemoViewController.h"
#include "MQRecordingsTableViewDelegate.h"
#include "recordings/MQAVState.h"
#include "recordings/MQAudioTrimmingModalItem.h"
#include "recordings/MQCaptureSessionObserver.h"
#include "recordings/MQControlsView.h"
#include "ui/animation/ViewAnimation.h"
#include "ui/controllers/ViewController.h"
#include "ui/gestures/GestureRecognizer.h"

class MQLayoutMetrics;
class MQAudioRouteBarButtonItem;
class MQRecordingsTableViewController;
class MQSavedRecordingCompositionController;
class MQVerticalEditMemoPresentationViewController;

namespace base {
class ObserverToken;
}
namespace ui {
class PanGestureRecognizer;
}

class MQVerticalEditMemoPresentationViewControllerDelegate {
  public:
    virtual ~MQVerticalEditMemoPresentationViewControllerDelegate() = default;
    // False keeps the edit screen on show.
    virtual bool editMemoPresentationViewControllerWillDismissEditMemoController(
        MQVerticalEditMemoPresentationViewController& panel,
        const std::shared_ptr<MQEditMemoViewController>& editMemoViewController) = 0;
};

class MQVerticalEditMemoPresentationViewController : public ui::ViewController,
                                                     public MQEditMemoViewControllerDelegate,
                                                     public MQRecordingsTableViewDelegate,
                                                     public MQEditMemoDismissOptionsObserving,
                                                     public MQControlsViewDelegate,
                                                     public MQCaptureSessionObserver,
                                                     public MQAudioTrimmingModalItemDelegate,
                                                     public ui::GestureRecognizerDelegate {
  public:
    using BoolCompletion = std::function<void(bool)>;
    // The slide of an edit screen in or out.
    static constexpr double TransitionDuration = static_cast<double>(0.33f);
    // The longest a composition may take to get ready before its screen shows anyway.
    static constexpr double PrepareTimeout = 2.0;
    // No push anchor.
    static constexpr double NoAnchor = -static_cast<double>(std::numeric_limits<float>::max());

    MQVerticalEditMemoPresentationViewController();
    ~MQVerticalEditMemoPresentationViewController() override;
    void didCreate() override;
    std::string className() const override {
        return "MQVerticalEditMemoPresentationViewController";
    }

    std::shared_ptr<MQVerticalEditMemoPresentationViewControllerDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<MQVerticalEditMemoPresentationViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    bool isTableViewControllerVisible() const { return tableVisible_; }
    void setTableViewControllerVisible(bool visible);
    bool canDismissNewRecordingPresentedMemoViewControllers() const { return canDismissNew_; }
    void setCanDismissNewRecordingPresentedMemoViewControllers(bool can);
    const std::shared_ptr<MQLayoutMetrics>& layoutMetrics() const { return metrics_; }
    void setLayoutMetrics(std::shared_ptr<MQLayoutMetrics> metrics);
    // Called after the panel's navigation item changed (an edit screen came or went).
    void setNavigationItemChangeHandler(std::function<void()> handler) {
        navigationItemChanged_ = std::move(handler);
    }

    const std::shared_ptr<MQEditMemoViewController>& presentedEditMemoViewController() const {
        return editScreen_;
    }
    // The edit screen's controller while one is open, else the list's selection.
    std::shared_ptr<MQSavedRecordingCompositionController>
    recordingBeingInspectedCompositionController() const;
    bool canDismissForIdleEvent() const;
    const std::shared_ptr<MQRecordingsTableViewController>& recordingsTableViewController() const {
        return list_;
    }
    const std::shared_ptr<MQControlsView>& controlsView() const { return controls_; }
    const MQAVState& AVState() const { return state_; }
    // How far the edit screen is pushed up, and where its bottom rests (NoAnchor: nowhere).
    double pushMemoViewTrackingOffsetY() const { return pushOffset_; }
    double pushMemoViewTrackingAnchorY() const { return pushAnchor_; }

    // nullptr opens a new recording. Not forced: a request for what is already
    // open changes nothing.
    void presentEditMemoControllerWithCompositionController(
        std::shared_ptr<MQSavedRecordingCompositionController> controller,
        bool force,
        bool animated,
        BoolCompletion completion);
    void prepareToDismissPresentedEditMemoViewControllerWithDismissHandler(BoolCompletion handler);
    void dismissPresentedEditMemoViewControllerAnimated(bool animated,
                                                        std::function<void()> completion);
    void previewSavedRecordingWithCompositionController(
        const std::shared_ptr<MQSavedRecordingCompositionController>& controller);
    void pausePreview();
    // Shows the state; with updateAVSession, plays, pauses or stops the player to match.
    void setAVState(MQAVState state, bool updateAVSession);

    // ui::ViewController:
    void loadView() override;
    void viewWillLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // MQEditMemoViewControllerDelegate:
    bool editMemoViewControllerDidFinish(MQEditMemoViewController& editMemoViewController) override;
    // MQRecordingsTableViewDelegate:
    void recordingsTableViewControllerDidSelectRecording(
        MQRecordingsTableViewController& list,
        const std::shared_ptr<MQSavedRecording>& recording,
        const std::shared_ptr<MQSavedRecordingCompositionController>& compositionController)
        override;
    void recordingsTableViewControllerWantsToEditRecording(
        MQRecordingsTableViewController& list,
        const std::shared_ptr<MQSavedRecording>& recording,
        const std::shared_ptr<MQSavedRecordingCompositionController>& compositionController)
        override;
    void recordingsTableViewControllerWillDeleteRecording(
        MQRecordingsTableViewController& list,
        const std::shared_ptr<MQSavedRecording>& recording,
        const std::shared_ptr<MQSavedRecordingCompositionController>& compositionController)
        override;
    // MQEditMemoDismissOptionsObserving:
    void presentedEditMemoViewControllerDidChangeDismissOptions(
        const std::shared_ptr<MQEditMemoViewController>& editMemoViewController) override;
    // MQAudioTrimmingModalItemDelegate:
    void audioTrimmingModalItemDidFinish(
        MQAudioTrimmingModalItem& item,
        const std::optional<std::filesystem::path>& trimmedPath) override;
    const std::shared_ptr<MQAudioTrimmingModalItem>& trimController() const {
        return trimController_;
    }
    // MQControlsViewDelegate:
    void controlsViewDidChooseStartRecording(MQControlsView& controlsView) override;
    // MQCaptureSessionObserver:
    void captureSessionDidFinish(MQCaptureSession& session, bool success) override;
    // ui::GestureRecognizerDelegate:
    bool gestureRecognizerShouldRecognizeSimultaneouslyWith(ui::GestureRecognizer& recognizer,
                                                            ui::GestureRecognizer& other) override;

  private:
    void openEditScreen(std::shared_ptr<MQSavedRecordingCompositionController> controller,
                        bool hasRecording,
                        bool force,
                        bool animated,
                        BoolCompletion completion);
    // Without animation a screen on a placeholder shows at once and gets the
    // real controller once it is ready (or after 2 s, touches ignored meanwhile).
    void showEditScreen(const std::shared_ptr<MQSavedRecordingCompositionController>& controller,
                        MQEditMemoDismissOptions options,
                        bool animated,
                        BoolCompletion completion);
    // options: none keeps the screen's own.
    void setVisibleEditScreen(const std::shared_ptr<MQEditMemoViewController>& screen,
                              std::optional<MQEditMemoDismissOptions> options,
                              bool animated,
                              BoolCompletion completion);
    void hideEditScreen(bool animated, std::function<void(bool finished)> completion);
    // Under MQTestEditInTrimSheetAllowed: how to open the memo.
    void showTestChooser(std::shared_ptr<MQSavedRecordingCompositionController> controller,
                         bool animated,
                         BoolCompletion completion);
    // The memo as one file in a sheet that trims it to a third of its length.
    void showTrimSheet(const std::shared_ptr<MQSavedRecordingCompositionController>& controller);
    // A picture of the memo's waveform, written to the app's temporary folder.
    void showWaveformSnapshot(
        const std::shared_ptr<MQSavedRecordingCompositionController>& controller);
    bool dismissAsking(const std::shared_ptr<MQEditMemoViewController>& screen,
                       bool animated,
                       std::function<void()> completion);
    // options: the curve used when the drag coefficient asks for the toolkit's timing.
    void runAnimations(bool animated,
                       const std::function<void()>& animations,
                       std::function<void(bool)> completion,
                       ui::ViewAnimationOptions options = ui::ViewAnimationOptionNone);
    void handlePush(double y, double velocityY, bool ended);
    double presentedHeight() const;
    double controlsHeight() const;
    void layoutPanel();
    void updateNavigationItem();

    std::weak_ptr<MQVerticalEditMemoPresentationViewControllerDelegate> delegate_;
    std::shared_ptr<MQRecordingsTableViewController> list_;
    std::shared_ptr<MQEditMemoViewController> editScreen_;
    std::shared_ptr<MQSavedRecordingCompositionController> activeController_;
    std::weak_ptr<MQCaptureSession> activeSession_;
    std::shared_ptr<ui::View> container_;
    std::shared_ptr<MQControlsView> controls_;
    std::shared_ptr<ui::PanGestureRecognizer> push_;
    std::shared_ptr<MQLayoutMetrics> metrics_;
    std::shared_ptr<MQAudioRouteBarButtonItem> audioRouteItem_;
    std::shared_ptr<MQAudioTrimmingModalItem> trimController_;
    std::shared_ptr<base::ObserverToken> previewObserver_;
    MQAVState state_;
    double pushAnchor_ = NoAnchor;
    double pushOffset_ = 0;
    bool tableVisible_ = true;
    bool canDismissNew_ = false;
    bool shouldInitiallyShowRecordView_ = true;
    bool transitioning_ = false;
    std::function<void()> navigationItemChanged_;
};
