#pragma once
// The contract every root of the recorder's screens keeps for the
// application shell: select a recording (and then perhaps play it), pause,
// name the edit screen and the waveform on show, present a new-recording
// screen, and say whether the whole interface may be thrown away after a
// period of non-use. Abstract: an operation a root must override reports a
// broken contract ("Subclass %@ must implement %@") when it does not.

#include <functional>
#include <memory>
#include <string>

#include "ui/controllers/ViewController.h"

class MQEditMemoViewController;
class MQRootViewController;
class MQSavedRecordingCompositionController;
class MQWaveformDataSource;

class MQRootViewControllerDelegate {
  public:
    virtual ~MQRootViewControllerDelegate() = default;
    // True lets the root reveal its own recordings list.
    virtual bool rootViewControllerCanShowRecordingsTable(MQRootViewController& root) = 0;
};

class MQRootViewController : public ui::ViewController {
  public:
    using BoolCompletion = std::function<void(bool)>;

    std::string className() const override { return "MQRootViewController"; }

    std::shared_ptr<MQRootViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MQRootViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    virtual bool isTableViewControllerVisible() const { return tableViewControllerVisible_; }
    virtual void setTableViewControllerVisible(bool visible) {
        tableViewControllerVisible_ = visible;
    }

    virtual std::shared_ptr<MQSavedRecordingCompositionController>
    selectedRecordingCompositionController() const {
        return selection_;
    }

    // Base: the completion hears false.
    virtual void selectRecordingWithCompositionController(
        std::shared_ptr<MQSavedRecordingCompositionController> controller,
        bool animated,
        BoolCompletion completion);
    virtual void deselectRecordingAnimated(bool animated, BoolCompletion completion);
    virtual void presentEditMemoControllerWithCompositionController(
        std::shared_ptr<MQSavedRecordingCompositionController> controller,
        bool animated,
        BoolCompletion completion);

    // Abstract.
    virtual void playSelectedRecording();
    virtual void pauseSelectedRecording();
    virtual bool canDismissForIdleEvent() const;

    virtual std::shared_ptr<MQWaveformDataSource> presentedWaveformDataSource() const {
        return nullptr;
    }
    virtual std::shared_ptr<MQEditMemoViewController> presentedEditMemoViewController() const {
        return nullptr;
    }

    // ui::ViewController:
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

  protected:
    [[noreturn]] void subclassMustImplement(const char* operation) const;
    void setSelection(std::shared_ptr<MQSavedRecordingCompositionController> controller) {
        selection_ = std::move(controller);
    }

  private:
    std::weak_ptr<MQRootViewControllerDelegate> delegate_;
    bool tableViewControllerVisible_ = false;
    std::shared_ptr<MQSavedRecordingCompositionController> selection_;
};
