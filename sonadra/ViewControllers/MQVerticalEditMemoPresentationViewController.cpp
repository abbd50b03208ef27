#include "MQVerticalEditMemoPresentationViewController.h"

#include "MQRecordingsTableViewController.h"
#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "recordings/MQLayoutMetrics.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQSavedRecordingCompositionController.h"
#include "recordings/MQSavedRecordingPreviewController.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "recordings/MQUIConfiguration.h"
#include "recordings/MQViewControllerAdditions.h"
#include "ui/controls/Button.h"
#include "ui/controls/NavigationItem.h"
#include "ui/views/View.h"

namespace {

bool sameRecording(const std::shared_ptr<MQSavedRecordingCompositionController>& a,
                   const std::shared_ptr<MQSavedRecordingCompositionController>& b) {
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    auto ua = a->savedRecordingURI(), ub = b->savedRecordingURI();
    return ua && ub && *ua == *ub;
}

// Lays out the list above the record controls; an edit screen covers it all.
class PanelView final : public ui::View {
  public:
    std::string className() const override { return "MQVerticalEditMemoPresentationView"; }
    std::function<void()> onLayout;
    void layoutSubviews() override {
        if (onLayout)
            onLayout();
    }
};

}  // namespace

MQVerticalEditMemoPresentationViewController::MQVerticalEditMemoPresentationViewController()
    : metrics_(MQLayoutMetrics::defaultMetrics()) {}

void MQVerticalEditMemoPresentationViewController::loadView() {
    auto view = base::make<PanelView>();
    view->setBackgroundColor(MQUIConfiguration::defaultConfiguration()->backgroundColor);
    setView(view);
    std::weak_ptr<MQVerticalEditMemoPresentationViewController> weak = base::sharedFrom(this);
    view->onLayout = base::weakBlock(weak, [](const auto& self) { self->layoutPanel(); });

    list_ = base::make<MQRecordingsTableViewController>();
    list_->setDelegate(weak);
    addChildViewController(list_);
    view->addSubview(list_->view());
    list_->didMoveToParentViewController(shared_from_this());
    list_->view()->setHidden(!tableVisible_);
    updateNavigationItem();

    recordButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    recordButton_->setBackgroundColor(MQUIConfiguration::defaultConfiguration()->recordColor);
    recordButton_->setTitle(base::localizedString("RECORD", "Localizable", "Record"),
                            ui::ControlStateNormal);
    recordButton_->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    recordButton_->setAccessibilityLabel(base::localizedString("RECORD", "Localizable", "Record"));
    recordButton_->addTarget(
        [weak](ui::Control&) {
            auto self = weak.lock();
            if (!self)
                return;
            self->presentEditMemoControllerWithCompositionController(
                nullptr, true, true, [weak](bool shown) {
                    auto panel = weak.lock();
                    if (shown && panel && panel->editScreen_)
                        panel->editScreen_->beginOrResumeCapturing();
                });
        },
        ui::ControlEventTouchUpInside);
    view->addSubview(recordButton_);
}

void MQVerticalEditMemoPresentationViewController::updateNavigationItem() {
    auto item = navigationItem();
    if (editScreen_) {
        item->setTitle(editScreen_->title());
        item->setLeftBarButtonItem(nullptr);
    } else {
        item->setTitle(
            base::localizedString("DEFAULT_NAVIGATION_TITLE", "Localizable", std::string()));
        item->setLeftBarButtonItem(tableVisible_ && list_ ? list_->editButtonItem() : nullptr);
    }
    if (navigationItemChanged_)
        navigationItemChanged_();
}

void MQVerticalEditMemoPresentationViewController::layoutPanel() {
    auto b = view()->bounds();
    double controls = metrics_->recordControlsHeight;
    double diameter = metrics_->recordButtonDiameter;
    double bottom = b.height() - view()->safeAreaInsets().bottom;
    if (list_)
        list_->view()->setFrame({{0, 0}, {b.width(), std::max(0.0, bottom - controls)}});
    recordButton_->setFrame(
        {{(b.width() - diameter) / 2, bottom - controls + (controls - diameter) / 2},
         {diameter, diameter}});
    recordButton_->setCornerRadius(diameter / 2);
    if (editScreen_ && editScreen_->isViewLoaded())
        editScreen_->view()->setFrame(b);
}

void MQVerticalEditMemoPresentationViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (list_)
        list_->reloadModelData();
}

void MQVerticalEditMemoPresentationViewController::setTableViewControllerVisible(bool visible) {
    tableVisible_ = visible;
    if (list_)
        list_->view()->setHidden(!visible);
    if (isViewLoaded())
        updateNavigationItem();
}

void MQVerticalEditMemoPresentationViewController::setLayoutMetrics(
    std::shared_ptr<MQLayoutMetrics> metrics) {
    if (!metrics)
        return;
    metrics_ = std::move(metrics);
    if (editScreen_)
        editScreen_->setLayoutMetrics(metrics_);
    if (isViewLoaded())
        view()->setNeedsLayout();
}

std::shared_ptr<MQSavedRecordingCompositionController>
MQVerticalEditMemoPresentationViewController::recordingBeingInspectedCompositionController() const {
    if (editScreen_)
        return editScreen_->compositionController();
    return list_ ? list_->selectedRecordingCompositionController() : nullptr;
}

bool MQVerticalEditMemoPresentationViewController::canDismissForIdleEvent() const {
    return !editScreen_ || editScreen_->canDismissForIdleEvent();
}

void MQVerticalEditMemoPresentationViewController::
    presentEditMemoControllerWithCompositionController(
        std::shared_ptr<MQSavedRecordingCompositionController> controller,
        bool force,
        bool animated,
        BoolCompletion completion) {
    (void)animated;
    loadViewIfNeeded();
    if (!force && editScreen_ && controller &&
        sameRecording(editScreen_->compositionController(), controller)) {
        if (completion)
            completion(true);
        return;
    }
    if (!controller && !force && !editScreen_) {
        if (completion)
            completion(true);
        return;
    }
    std::weak_ptr<MQVerticalEditMemoPresentationViewController> weak = base::sharedFrom(this);
    prepareToDismissPresentedEditMemoViewControllerWithDismissHandler(
        [weak, controller, completion](bool canDismiss) {
            auto self = weak.lock();
            if (!self || !canDismiss) {
                if (completion)
                    completion(false);
                return;
            }
            self->removeEditScreen();
            auto screen = base::make<MQEditMemoViewController>(controller);
            self->showEditScreen(screen);
            if (completion)
                completion(true);
        });
}

void MQVerticalEditMemoPresentationViewController::showEditScreen(
    const std::shared_ptr<MQEditMemoViewController>& screen) {
    editScreen_ = screen;
    screen->setLayoutMetrics(metrics_);
    screen->setCanEnableDoneButton(canDismissNew_ ||
                                   screen->compositionController()->savedRecordingURI());
    screen->setDelegate(base::sharedFrom(this));
    mq_addChildViewWithViewController(*this, screen);
    if (list_) {
        list_->setSelectionEnabled(
            (screen->dismissOptions() & MQEditMemoDismissOptionAllowsListSelection) != 0);
        list_->setSelectedRecording(nullptr, nullptr);
    }
    screen->loadViewIfNeeded();
    updateNavigationItem();
    presentedEditMemoViewControllerDidChangeDismissOptions(screen);
}

void MQVerticalEditMemoPresentationViewController::removeEditScreen() {
    if (!editScreen_)
        return;
    auto screen = std::move(editScreen_);
    editScreen_.reset();
    screen->setDelegate({});
    screen->willMoveToParentViewController(nullptr);
    if (screen->isViewLoaded())
        screen->view()->removeFromSuperview();
    screen->removeFromParentViewController();
    if (list_)
        list_->setSelectionEnabled(true);
    updateNavigationItem();
}

void MQVerticalEditMemoPresentationViewController::
    prepareToDismissPresentedEditMemoViewControllerWithDismissHandler(BoolCompletion handler) {
    if (!editScreen_) {
        if (handler)
            handler(true);
        return;
    }
    editScreen_->prepareToDismissWithDismissHandler(std::move(handler));
}

void MQVerticalEditMemoPresentationViewController::dismissPresentedEditMemoViewControllerAnimated(
    bool animated,
    std::function<void()> completion) {
    (void)animated;
    auto screen = editScreen_;
    if (screen) {
        if (auto d = delegate()) {
            bool showList =
                d->editMemoPresentationViewControllerWillDismissEditMemoController(*this, screen);
            (void)showList;
        }
    }
    removeEditScreen();
    if (list_)
        list_->reloadModelData();
    MQAnnounceDismissOptionsChange(shared_from_this(), nullptr);
    if (completion)
        completion();
}

void MQVerticalEditMemoPresentationViewController::previewSavedRecordingWithCompositionController(
    const std::shared_ptr<MQSavedRecordingCompositionController>& controller) {
    if (!controller || !controller->savedRecordingURI())
        return;
    auto model = MQSavedRecordingsModel::sharedModelForQueue(base::DispatchQueue::main());
    if (!model->recordingWithURIRepresentation(*controller->savedRecordingURI()))
        return;
    auto preview = MQSavedRecordingPreviewController::sharedRecordingPreviewController();
    preview->setCompositionController(controller);
    preview->playWithTimeRange(MQTimeRange{0, 0}, 0, "other");
}

void MQVerticalEditMemoPresentationViewController::pausePreview() {
    MQSavedRecordingPreviewController::sharedRecordingPreviewController()->pause();
}

bool MQVerticalEditMemoPresentationViewController::editMemoViewControllerDidFinish(
    MQEditMemoViewController&) {
    dismissPresentedEditMemoViewControllerAnimated(true, nullptr);
    return true;
}

void MQVerticalEditMemoPresentationViewController::recordingsTableViewControllerDidSelectRecording(
    MQRecordingsTableViewController&,
    const std::shared_ptr<MQSavedRecording>&,
    const std::shared_ptr<MQSavedRecordingCompositionController>& compositionController) {
    if (compositionController)
        presentEditMemoControllerWithCompositionController(compositionController, false, true,
                                                           nullptr);
}

void MQVerticalEditMemoPresentationViewController::
    recordingsTableViewControllerWantsToEditRecording(
        MQRecordingsTableViewController&,
        const std::shared_ptr<MQSavedRecording>&,
        const std::shared_ptr<MQSavedRecordingCompositionController>& compositionController) {
    presentEditMemoControllerWithCompositionController(compositionController, false, true, nullptr);
}

void MQVerticalEditMemoPresentationViewController::recordingsTableViewControllerWillDeleteRecording(
    MQRecordingsTableViewController&,
    const std::shared_ptr<MQSavedRecording>& recording,
    const std::shared_ptr<MQSavedRecordingCompositionController>&) {
    if (editScreen_ && recording && editScreen_->compositionController()->savedRecordingURI() &&
        editScreen_->compositionController()->savedRecordingURI()->absoluteString() ==
            recording->uri())
        removeEditScreen();
}

void MQVerticalEditMemoPresentationViewController::
    presentedEditMemoViewControllerDidChangeDismissOptions(
        const std::shared_ptr<MQEditMemoViewController>& editMemoViewController) {
    if (list_)
        list_->setSelectionEnabled(!editMemoViewController ||
                                   (editMemoViewController->dismissOptions() &
                                    MQEditMemoDismissOptionAllowsListSelection) != 0);
    MQAnnounceDismissOptionsChange(shared_from_this(), editMemoViewController);
}
