/*
 * Declares one controller that is a root to its callers and, at the same time, the delegate of
 * another root, of the recordings list and of the split view. Requests enter through the
 * MQRootViewController overrides, and events from the children come back through the delegate
 * interfaces, so both directions meet in this object's private members. The child controllers are
 * held by shared pointer and handed out by const reference. Two flags keep layout state beside
 * them, one starting false and the other true. Private helpers cover presenting a recording,
 * matching the selection, building a vertical root and updating the bars.
 */
#pragma once
// The root of the recorder's screens on every device: a split view whose
// primary column is the recordings list (on regular-width screens; an empty
// placeholder elsewhere) and whose secondary column holds a vertical root.
// It forwards the root contract to the vertical root, keeps the list
// column's selection in step with it, replaces the vertical root whenever
// another recording is presented, follows the wide and tall layouts, and
// offers share and delete of the selection in the wide layout.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "MQEditMemoViewController.h"
#include "MQRecordingsTableViewDelegate.h"
#include "MQRootViewController.h"
#include "base/Notification.h"
#include "base/ObserverToken.h"
#include "recordings/MQViewControllerAdditions.h"
#include "ui/controllers/SplitViewController.h"

// Forward declarations are enough here because these types appear only inside shared_ptr and as
// reference parameters. Code that calls into one of the objects must include that type's own
// header.
class MQDetailNavigationController;
class MQMasterNavigationController;
class MQRecordingsTableViewController;
class MQSplitViewController;
class MQVerticalRootViewController;

namespace ui {
class AlertController;
class NavigationItem;
}  // namespace ui

// Being both MQRootViewController and MQRootViewControllerDelegate, this object can answer as a
// root while another root reports to it. Keep the two roles apart when editing: an override of the
// first acts for this object's callers, an override of the second answers a child.
class MQHorizontalRootViewController : public MQRootViewController,
                                       public MQRootViewControllerDelegate,
                                       public MQRecordingsTableViewDelegate,
                                       public ui::SplitViewControllerDelegate,
                                       public MQNavigationItemPresenting,
                                       public MQEditMemoDismissOptionsObserving {
  public:
    MQHorizontalRootViewController();
    // Separate from the constructor because a shared pointer to the object can't be obtained while
    // it is still being constructed. Setup that hands this object out as a delegate or observer
    // belongs here or later.
    void didCreate() override;
    std::string className() const override { return "MQHorizontalRootViewController"; }

    // The reference is to the member itself, so after vertical_ is reassigned it shows the new
    // root. Copy the shared_ptr to hold on to one particular root across a replacement.
    const std::shared_ptr<MQVerticalRootViewController>& verticalRootViewController() const {
        return vertical_;
    }
    const std::shared_ptr<MQRecordingsTableViewController>& recordingsTableViewController() const {
        return list_;
    }
    const std::shared_ptr<MQMasterNavigationController>& masterNavigationController() const {
        return master_;
    }
    const std::shared_ptr<MQDetailNavigationController>& detailNavigationController() const {
        return detail_;
    }
    const std::shared_ptr<MQSplitViewController>& splitViewController() const { return split_; }
    // Reads the stored flag and asks neither the split view nor the list, so the answer is only as
    // current as the last write to masterVisible_. It is false on a new object.
    bool isMasterTableViewControllerVisible() const { return masterVisible_; }
    void setMasterTableViewControllerVisible(bool visible);
    // A plain read that doesn't clear the flag, so asking twice gives the same answer until other
    // code changes needsInitialSetup_.
    bool needsInitialPrimaryLayoutAxisSetup() const { return needsInitialSetup_; }
    // Not const, unlike the inline getters above, so a caller can't assume that asking for the
    // item leaves the controller unchanged.
    std::shared_ptr<ui::NavigationItem> masterNavItem();
    std::shared_ptr<ui::NavigationItem> detailNavItem();

    // The toolkit's dismissal of a presented controller: presents no recording, forced.
    void dismissPresentedAnimated(bool animated, std::function<void()> completion);
    // Targets of the wide layout's share and trash buttons. Delete answers the
    // confirmation alert it presented, or none.
    void shareSelectedRecordingAction();
    std::shared_ptr<ui::AlertController> deleteSelectedRecordingAction();

    // MQRootViewController:
    bool isTableViewControllerVisible() const override { return true; }
    // The controller and completion arrive by value, so the implementation owns its copies and may
    // keep them after the call returns, as an animated presentation needs.
    void selectRecordingWithCompositionController(
        std::shared_ptr<MQSavedRecordingCompositionController> controller,
        bool animated,
        BoolCompletion completion) override;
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
    void viewWillAppear(bool animated) override;
    void viewWillTransitionToSize(
        gfx::Size size,
        const std::shared_ptr<ui::TransitionCoordinator>& coordinator) override;
    void setEditing(bool editing, bool animated) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override {
        return ui::StatusBarStyle::LightContent;
    }
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    // MQRootViewControllerDelegate:
    bool rootViewControllerCanShowRecordingsTable(MQRootViewController& root) override;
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
    // ui::SplitViewControllerDelegate:
    void willChangeToDisplayMode(ui::SplitViewController& splitViewController,
                                 ui::SplitViewControllerDisplayMode displayMode) override;
    std::shared_ptr<ui::ViewController> primaryViewControllerForCollapsingSplitViewController(
        ui::SplitViewController& splitViewController) override;
    std::shared_ptr<ui::ViewController> primaryViewControllerForExpandingSplitViewController(
        ui::SplitViewController& splitViewController) override;
    bool collapseSecondaryViewController(
        ui::SplitViewController& splitViewController,
        const std::shared_ptr<ui::ViewController>& secondaryViewController,
        const std::shared_ptr<ui::ViewController>& primaryViewController) override;
    std::shared_ptr<ui::ViewController> separateSecondaryViewControllerFromPrimaryViewController(
        ui::SplitViewController& splitViewController,
        const std::shared_ptr<ui::ViewController>& primaryViewController) override;
    // The optional separates having no opinion, std::nullopt, from answering with a mask. The
    // override of supportedInterfaceOrientations has no such way out and must name a mask.
    std::optional<ui::InterfaceOrientationMask> splitViewControllerSupportedInterfaceOrientations(
        ui::SplitViewController& splitViewController) override;
    // MQNavigationItemPresenting:
    std::shared_ptr<ui::NavigationItem> mq_navigationItemForPresentingNavigationItem(
        const std::shared_ptr<ui::NavigationItem>& item,
        const std::shared_ptr<ui::ViewController>& viewController) override;
    // MQEditMemoDismissOptionsObserving:
    void presentedEditMemoViewControllerDidChangeDismissOptions(
        const std::shared_ptr<MQEditMemoViewController>& editMemoViewController) override;

  private:
    // Gives an owning pointer to this object. A callback that stores it keeps the controller
    // alive, and one stored in a child it owns would form a cycle. As it isn't const, recordingFor
    // and canDismissForIdleEvent can't call it.
    std::shared_ptr<MQHorizontalRootViewController> self();
    void presentEditedRecording(std::shared_ptr<MQSavedRecordingCompositionController> controller,
                                bool force,
                                bool animated,
                                BoolCompletion completion);
    // An empty std::function throws std::bad_function_call when invoked, so completion must be
    // tested first wherever a caller may pass none.
    void updateSelectionToMatchVerticalViewController(std::function<void()> completion);
    void createNewVerticalRoot(bool animated,
                               std::shared_ptr<MQSavedRecordingCompositionController> controller,
                               std::function<void()> finishedPreparing);
    // Takes the root as a parameter instead of reading vertical_, so it can also configure one
    // that hasn't been stored in the member yet.
    void applyVerticalRootSettings(MQVerticalRootViewController& vertical);
    void updateNavigationBars(bool animated);
    void modelDidChange(const base::Notification& notification);
    std::shared_ptr<MQSavedRecording> recordingFor(
        const std::shared_ptr<MQSavedRecordingCompositionController>& controller) const;

    // Shared ownership means that assigning a new root releases only this reference. The old one
    // lives on while anyone else still holds a copy.
    std::shared_ptr<MQVerticalRootViewController> vertical_;
    std::shared_ptr<MQRecordingsTableViewController> list_;
    std::shared_ptr<MQMasterNavigationController> master_;
    std::shared_ptr<MQDetailNavigationController> detail_;
    std::shared_ptr<MQSplitViewController> split_;
    bool masterVisible_ = false;
    bool needsInitialSetup_ = true;
    // Null until assigned, like detailItem_ below, so code inside the class must not dereference
    // either one before it has been set.
    std::shared_ptr<ui::NavigationItem> masterItem_;
    std::shared_ptr<ui::NavigationItem> detailItem_;
    std::shared_ptr<base::ObserverToken> modelObserver_;
};
