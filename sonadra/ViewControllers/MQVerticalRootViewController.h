/*
 * Declares a controller that owns one panel and shares one metrics object with it, and that also
 * acts as the panel's delegate. The metrics exist from construction, while the panel appears in
 * viewDidLoad, so code using both must allow for the time in between. Requests go down to the
 * panel, and its dismissal question comes back up through the delegate method.
 */
#pragma once
// The root of the tall layout (and the secondary column of the wide one): it
// holds the memo panel and fulfils the root contract by forwarding to it.

#include <functional>
#include <memory>
#include <string>

#include "MQRootViewController.h"
#include "MQVerticalEditMemoPresentationViewController.h"
#include "recordings/MQViewControllerAdditions.h"

class MQLayoutMetrics;

class MQVerticalRootViewController : public MQRootViewController,
                                     public MQVerticalEditMemoPresentationViewControllerDelegate {
  public:
    MQVerticalRootViewController();
    std::string className() const override { return "MQVerticalRootViewController"; }

    // Null until the view has loaded; unlike the request methods, this accessor does not trigger
    // loading.
    const std::shared_ptr<MQVerticalEditMemoPresentationViewController>& editingListController()
        const {
        return panel_;
    }
    const std::shared_ptr<MQLayoutMetrics>& layoutMetrics() const { return metrics_; }
    // May be called before loading: the metrics are stored and given to the panel when it is made.
    void setLayoutMetrics(std::shared_ptr<MQLayoutMetrics> metrics);

    // Loads the view if needed, then leaves the handler to the panel.
    void prepareToDismissWithDismissHandler(BoolCompletion handler);
    void dismissPresentedEditMemoViewControllerAnimated(bool animated,
                                                        std::function<void()> completion);
    // The panel's navigation item, as the ancestors shape it.
    std::shared_ptr<ui::NavigationItem> presentingNavigationItem();

    // MQRootViewController:
    bool isTableViewControllerVisible() const override;
    // Also decides whether the panel may dismiss memo screens presented for a new recording.
    void setTableViewControllerVisible(bool visible) override;
    std::shared_ptr<MQSavedRecordingCompositionController> selectedRecordingCompositionController()
        const override;
    void selectRecordingWithCompositionController(
        std::shared_ptr<MQSavedRecordingCompositionController> controller,
        bool animated,
        BoolCompletion completion) override;
    void deselectRecordingAnimated(bool animated, BoolCompletion completion) override;
    void presentEditMemoControllerWithCompositionController(
        std::shared_ptr<MQSavedRecordingCompositionController> controller,
        bool animated,
        BoolCompletion completion) override;
    void playSelectedRecording() override;
    void pauseSelectedRecording() override;
    bool canDismissForIdleEvent() const override;
    std::shared_ptr<MQWaveformDataSource> presentedWaveformDataSource() const override;
    std::shared_ptr<MQEditMemoViewController> presentedEditMemoViewController() const override;

    // ui::ViewController:
    void viewDidLoad() override;

    // MQVerticalEditMemoPresentationViewControllerDelegate:
    bool editMemoPresentationViewControllerWillDismissEditMemoController(
        MQVerticalEditMemoPresentationViewController& panel,
        const std::shared_ptr<MQEditMemoViewController>& editMemoViewController) override;

  private:
    // Not null after construction as long as the default metrics exist, since the setter rejects
    // null.
    std::shared_ptr<MQLayoutMetrics> metrics_;
    // Made once per view load and then kept as a child controller.
    std::shared_ptr<MQVerticalEditMemoPresentationViewController> panel_;
};
