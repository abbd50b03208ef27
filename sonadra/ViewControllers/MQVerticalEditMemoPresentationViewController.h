#pragma once
// The memo panel, in its first, plain form: its own recordings list (when
// shown) above the record button; an edit screen, while one is open, covers
// the panel. It opens edit screens for recordings or new recordings,
// dismisses them (letting a running take finish first), plays a recording
// and answers the roots' questions. The full sliding panel replaces this
// one; the interface the vertical root uses stays.

#include <functional>
#include <memory>
#include <string>

#include "MQEditMemoViewController.h"
#include "MQRecordingsTableViewDelegate.h"
#include "ui/controllers/ViewController.h"

class MQLayoutMetrics;
class MQRecordingsTableViewController;
class MQSavedRecordingCompositionController;
class MQVerticalEditMemoPresentationViewController;

namespace ui {
class Button;
}

class MQVerticalEditMemoPresentationViewControllerDelegate {
  public:
    virtual ~MQVerticalEditMemoPresentationViewControllerDelegate() = default;
    // Whether the panel may show its list again after the edit screen goes.
    virtual bool editMemoPresentationViewControllerWillDismissEditMemoController(
        MQVerticalEditMemoPresentationViewController& panel,
        const std::shared_ptr<MQEditMemoViewController>& editMemoViewController) = 0;
};

class MQVerticalEditMemoPresentationViewController : public ui::ViewController,
                                                     public MQEditMemoViewControllerDelegate,
                                                     public MQRecordingsTableViewDelegate,
                                                     public MQEditMemoDismissOptionsObserving {
  public:
    using BoolCompletion = std::function<void(bool)>;

    MQVerticalEditMemoPresentationViewController();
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
    void setCanDismissNewRecordingPresentedMemoViewControllers(bool can) { canDismissNew_ = can; }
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

    // ui::ViewController:
    void loadView() override;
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

  private:
    void showEditScreen(const std::shared_ptr<MQEditMemoViewController>& screen);
    void removeEditScreen();
    void layoutPanel();
    void updateNavigationItem();

    std::weak_ptr<MQVerticalEditMemoPresentationViewControllerDelegate> delegate_;
    std::shared_ptr<MQRecordingsTableViewController> list_;
    std::shared_ptr<MQEditMemoViewController> editScreen_;
    std::shared_ptr<ui::Button> recordButton_;
    std::shared_ptr<MQLayoutMetrics> metrics_;
    bool tableVisible_ = false;
    bool canDismissNew_ = false;
    std::function<void()> navigationItemChanged_;
};
