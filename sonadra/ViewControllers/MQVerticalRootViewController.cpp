/*
 * Runs a root screen by handing nearly all of its work to one child panel, which viewDidLoad
 * creates. Requests such as selecting, presenting and playing call loadViewIfNeeded first, because
 * there is no panel before the view loads; state queries and pausing cope with its absence
 * instead. The visibility flag is also kept in the base class, so a value set early reaches the
 * panel at load time. Selecting and deselecting judge success by asking the panel afterwards what
 * it is inspecting. Navigation item changes travel the other way, from the panel up to this root's
 * own item.
 */
#include "MQVerticalRootViewController.h"

#include "base/Make.h"
#include "base/SelfReference.h"
#include "recordings/MQLayoutMetrics.h"
#include "recordings/MQSavedRecordingCompositionController.h"
#include "ui/controls/NavigationItem.h"

namespace {

// Gives a recording a comparable identity. A null controller and one without a URI both yield
// nullopt, so they compare equal to each other.
std::optional<std::string> uriOf(
    const std::shared_ptr<MQSavedRecordingCompositionController>& controller) {
    if (!controller || !controller->savedRecordingURI())
        return std::nullopt;
    return controller->savedRecordingURI()->absoluteString();
}

}  // namespace

MQVerticalRootViewController::MQVerticalRootViewController()
    : metrics_(MQLayoutMetrics::defaultMetrics()) {}

void MQVerticalRootViewController::viewDidLoad() {
    panel_ = base::make<MQVerticalEditMemoPresentationViewController>();
    panel_->setLayoutMetrics(metrics_);
    panel_->setDelegate(base::sharedFrom(this));
    // The call is qualified on purpose: panel_ is already set here, so the override would ask the
    // new panel for its own value instead of the one stored before loading.
    panel_->setTableViewControllerVisible(MQRootViewController::isTableViewControllerVisible());
    panel_->setCanDismissNewRecordingPresentedMemoViewControllers(
        MQRootViewController::isTableViewControllerVisible());
    // The panel is owned by this root and keeps the handler, so a strong capture of the root would
    // form a cycle; hence the weak block. It is installed before the panel becomes a child, so
    // changes reported during that step are handled too.
    panel_->setNavigationItemChangeHandler(
        base::weakBlock(this, [](const auto& self) {  // The bar shows this root's item: it takes
                                                      // the panel's, as the ancestors shape it.
            auto shaped = self->presentingNavigationItem();
            auto own = self->navigationItem();
            own->setTitle(shaped->title());
            own->setLeftBarButtonItems(shaped->leftBarButtonItems());
            own->setRightBarButtonItems(shaped->rightBarButtonItems());
        }));
    mq_addChildViewWithViewController(*this, panel_);
}

void MQVerticalRootViewController::setLayoutMetrics(std::shared_ptr<MQLayoutMetrics> metrics) {
    // Null is ignored, so the current metrics stay in place. The pointer comparison means that a
    // different object with equal values is still adopted and forwarded.
    if (!metrics || (metrics_ && *metrics_ == *metrics && metrics_ == metrics))
        return;
    metrics_ = std::move(metrics);
    if (panel_)
        panel_->setLayoutMetrics(metrics_);
}

bool MQVerticalRootViewController::isTableViewControllerVisible() const {
    return panel_ ? panel_->isTableViewControllerVisible()
                  : MQRootViewController::isTableViewControllerVisible();
}

void MQVerticalRootViewController::setTableViewControllerVisible(bool visible) {
    // The base class is updated even without a panel, since viewDidLoad reads the value from
    // there.
    MQRootViewController::setTableViewControllerVisible(visible);
    if (panel_) {
        panel_->setTableViewControllerVisible(visible);
        panel_->setCanDismissNewRecordingPresentedMemoViewControllers(visible);
    }
}

std::shared_ptr<MQSavedRecordingCompositionController>
MQVerticalRootViewController::selectedRecordingCompositionController() const {
    return panel_ ? panel_->recordingBeingInspectedCompositionController() : nullptr;
}

void MQVerticalRootViewController::selectRecordingWithCompositionController(
    std::shared_ptr<MQSavedRecordingCompositionController> controller,
    bool animated,
    BoolCompletion completion) {
    loadViewIfNeeded();
    // The URI is taken before the request, and the result is compared by URI, so another
    // controller object for the same recording still counts as selected. The panel's own flag is
    // ignored, and completion gets false if this root is gone by then.
    auto wanted = uriOf(controller);
    std::weak_ptr<MQVerticalRootViewController> weak = base::sharedFrom(this);
    panel_->presentEditMemoControllerWithCompositionController(
        controller, false, animated, [weak, wanted, completion](bool) {
            auto self = weak.lock();
            bool selected = self && uriOf(self->selectedRecordingCompositionController()) == wanted;
            if (completion)
                completion(selected);
        });
}

void MQVerticalRootViewController::deselectRecordingAnimated(bool animated,
                                                             BoolCompletion completion) {
    loadViewIfNeeded();
    std::weak_ptr<MQVerticalRootViewController> weak = base::sharedFrom(this);
    // A null controller asks the panel to inspect nothing; success means that no controller is
    // selected once it finishes.
    panel_->presentEditMemoControllerWithCompositionController(
        nullptr, false, animated, [weak, completion](bool) {
            auto self = weak.lock();
            if (completion)
                completion(self && !self->selectedRecordingCompositionController());
        });
}

void MQVerticalRootViewController::presentEditMemoControllerWithCompositionController(
    std::shared_ptr<MQSavedRecordingCompositionController> controller,
    bool animated,
    BoolCompletion completion) {
    loadViewIfNeeded();
    // Passes true where selecting and deselecting pass false, and hands the completion straight
    // through, so the caller gets the panel's result without a second check of the selection.
    panel_->presentEditMemoControllerWithCompositionController(std::move(controller), true,
                                                               animated, std::move(completion));
}

void MQVerticalRootViewController::prepareToDismissWithDismissHandler(BoolCompletion handler) {
    loadViewIfNeeded();
    panel_->prepareToDismissPresentedEditMemoViewControllerWithDismissHandler(std::move(handler));
}

void MQVerticalRootViewController::dismissPresentedEditMemoViewControllerAnimated(
    bool animated,
    std::function<void()> completion) {
    loadViewIfNeeded();
    panel_->dismissPresentedEditMemoViewControllerAnimated(animated, std::move(completion));
}

void MQVerticalRootViewController::playSelectedRecording() {
    loadViewIfNeeded();
    panel_->previewSavedRecordingWithCompositionController(
        selectedRecordingCompositionController());
}

void MQVerticalRootViewController::pauseSelectedRecording() {
    // Pausing does not load the view: without a panel there is no preview to pause.
    if (panel_)
        panel_->pausePreview();
}

bool MQVerticalRootViewController::canDismissForIdleEvent() const {
    return !panel_ || panel_->canDismissForIdleEvent();
}

std::shared_ptr<MQWaveformDataSource> MQVerticalRootViewController::presentedWaveformDataSource()
    const {
    auto screen = presentedEditMemoViewController();
    return screen ? screen->activeWaveformDataSource() : nullptr;
}

std::shared_ptr<MQEditMemoViewController>
MQVerticalRootViewController::presentedEditMemoViewController() const {
    return panel_ ? panel_->presentedEditMemoViewController() : nullptr;
}

std::shared_ptr<ui::NavigationItem> MQVerticalRootViewController::presentingNavigationItem() {
    loadViewIfNeeded();
    // Shaping starts from the panel's item, not from this root's, which is merely the target the
    // change handler copies into.
    return mq_navigationItemForPresentingNavigationItem(shared_from_this(),
                                                        panel_->navigationItem());
}

bool MQVerticalRootViewController::editMemoPresentationViewControllerWillDismissEditMemoController(
    MQVerticalEditMemoPresentationViewController&,
    const std::shared_ptr<MQEditMemoViewController>&) {
    auto d = delegate();
    // Without a delegate the dismissal is agreed to; otherwise the answer is whether the delegate
    // lets the recordings table show.
    return !d || d->rootViewControllerCanShowRecordingsTable(*this);
}
