#include "MQEditMemoViewController.h"

#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQLayoutMetrics.h"
#include "recordings/MQLocalizedRecordingDuration.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQSavedRecordingCompositionController.h"
#include "recordings/MQUIConfiguration.h"
#include "recordings/MQWaveformDataSource.h"
#include "ui/controls/Button.h"
#include "ui/text/Label.h"
#include "ui/views/View.h"

namespace {

// Lays the screen out by frames: title, length, and the two buttons at the bottom.
class EditMemoView final : public ui::View {
  public:
    std::string className() const override { return "MQEditMemoView"; }
    std::shared_ptr<ui::Label> title, duration;
    std::shared_ptr<ui::Button> record, done;
    double controlsHeight = 110;

    void safeAreaInsetsDidChange() override { setNeedsLayout(); }
    void layoutSubviews() override {
        auto b = bounds();
        auto insets = safeAreaInsets();
        double w = b.width();
        title->setFrame({{16, insets.top + 24}, {w - 32, 30}});
        duration->setFrame({{16, insets.top + 60}, {w - 32, 56}});
        double diameter = 66;
        double bottom = b.height() - insets.bottom;
        double y = bottom - controlsHeight + (controlsHeight - diameter) / 2;
        record->setFrame({{(w - diameter) / 2, y}, {diameter, diameter}});
        done->setFrame({{w - 96, y + (diameter - 44) / 2}, {80, 44}});
    }
};

}  // namespace

void MQAnnounceDismissOptionsChange(
    const std::shared_ptr<ui::ViewController>& from,
    const std::shared_ptr<MQEditMemoViewController>& editMemoViewController) {
    for (auto vc = from ? from->parentViewController() : nullptr; vc;
         vc = vc->parentViewController()) {
        if (auto observing = std::dynamic_pointer_cast<MQEditMemoDismissOptionsObserving>(vc)) {
            observing->presentedEditMemoViewControllerDidChangeDismissOptions(
                editMemoViewController);
            return;
        }
    }
}

MQEditMemoViewController::MQEditMemoViewController(
    std::shared_ptr<MQSavedRecordingCompositionController> controller)
    : controller_(controller ? std::move(controller)
                             : MQSavedRecordingCompositionController::
                                   compositionControllerForCreatingSavedRecording()),
      metrics_(MQLayoutMetrics::defaultMetrics()) {}

MQEditMemoViewController::~MQEditMemoViewController() = default;

void MQEditMemoViewController::loadView() {
    auto configuration = MQUIConfiguration::defaultConfiguration();
    auto view = base::make<EditMemoView>();
    view->setBackgroundColor(configuration->cellBackgroundColor);
    titleLabel_ = base::make<ui::Label>();
    titleLabel_->setFont(gfx::Font::systemFont(22, gfx::FontWeight::Semibold));
    titleLabel_->setTextColor(configuration->foregroundColor);
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    durationLabel_ = base::make<ui::Label>();
    durationLabel_->setFont(gfx::Font::monospacedDigitSystemFont(44, gfx::FontWeight::Light));
    durationLabel_->setTextColor(configuration->foregroundColor);
    durationLabel_->setTextAlignment(ui::TextAlignment::Center);
    recordButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    recordButton_->setBackgroundColor(configuration->recordColor);
    recordButton_->setCornerRadius(33);
    recordButton_->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    doneButton_ = ui::Button::buttonWithType(ui::ButtonType::System);
    doneButton_->setTitle(base::localizedString("EDIT_MEMO_DONE", "Localizable", "Done"),
                          ui::ControlStateNormal);
    recordButton_->addTarget(
        base::weakBlock(this, [](const auto& self, ui::Control&) { self->recordTapped(); }),
        ui::ControlEventTouchUpInside);
    doneButton_->addTarget(
        base::weakBlock(this, [](const auto& self, ui::Control&) { self->doneTapped(); }),
        ui::ControlEventTouchUpInside);
    view->title = titleLabel_;
    view->duration = durationLabel_;
    view->record = recordButton_;
    view->done = doneButton_;
    view->controlsHeight = metrics_->recordControlsHeight;
    for (const auto& subview : std::vector<std::shared_ptr<ui::View>>{titleLabel_, durationLabel_,
                                                                      recordButton_, doneButton_})
        view->addSubview(subview);
    setView(view);
    updateInterface();
}

void MQEditMemoViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    updateInterface();
}

void MQEditMemoViewController::setLayoutMetrics(std::shared_ptr<MQLayoutMetrics> metrics) {
    if (metrics)
        metrics_ = std::move(metrics);
}

void MQEditMemoViewController::setCanEnableDoneButton(bool enabled) {
    canEnableDone_ = enabled;
    updateInterface();
}

bool MQEditMemoViewController::isCapturing() const {
    auto session = controller_->activeCaptureSession();
    return session && session->AVState().isCaptureActive();
}

void MQEditMemoViewController::beginOrResumeCapturing() {
    if (auto session = controller_->activeCaptureSession()) {
        session->resumeCapturing();
        updateInterface();
        return;
    }
    auto composition = controller_->composition();
    if (!composition)
        return;
    double end = composition->composedDuration();
    std::weak_ptr<MQEditMemoViewController> weak = base::sharedFrom(this);
    controller_->beginRecordingWithInputDevice(
        MQCaptureInputDevice::sharedCaptureDevice(), MQTimeRange{end, end}, true, false,
        [weak](const std::shared_ptr<MQCaptureSession>& session,
               const std::optional<base::Error>&) {
            auto self = weak.lock();
            if (!self || !session)
                return false;
            session->addCaptureSessionObserver(self);
            return true;
        },
        nullptr);
    updateInterface();
}

void MQEditMemoViewController::pauseCapturing() {
    if (auto session = controller_->activeCaptureSession())
        session->pauseCapturing();
    updateInterface();
}

bool MQEditMemoViewController::canDismissForIdleEvent() const {
    return !isCapturing();
}

void MQEditMemoViewController::prepareToDismissWithDismissHandler(
    std::function<void(bool)> handler) {
    auto session = controller_->activeCaptureSession();
    if (!session) {
        if (handler)
            handler(true);
        return;
    }
    session->inputDevice()->finishRecordingWithSession(session,
                                                       [handler](bool, std::optional<base::Error>) {
                                                           if (handler)
                                                               handler(true);
                                                       });
}

void MQEditMemoViewController::setDismissOptions(MQEditMemoDismissOptions options) {
    if (options == dismissOptions_)
        return;
    dismissOptions_ = options;
    MQAnnounceDismissOptionsChange(shared_from_this(), base::sharedFrom(this));
}

std::shared_ptr<MQWaveformDataSource> MQEditMemoViewController::activeWaveformDataSource() const {
    return controller_->waveformDataSource();
}

void MQEditMemoViewController::recordTapped() {
    if (isCapturing() && controller_->activeCaptureSession()->AVState().AVCaptureState() ==
                             MQAVCaptureStateCapturing)
        pauseCapturing();
    else
        beginOrResumeCapturing();
}

void MQEditMemoViewController::doneTapped() {
    std::weak_ptr<MQEditMemoViewController> weak = base::sharedFrom(this);
    prepareToDismissWithDismissHandler([weak](bool canDismiss) {
        auto self = weak.lock();
        if (!self || !canDismiss)
            return;
        if (auto d = self->delegate())
            d->editMemoViewControllerDidFinish(*self);
    });
}

void MQEditMemoViewController::updateInterface() {
    if (!isViewLoaded())
        return;
    auto recording = controller_->savedRecording();
    std::string title =
        recording ? recording->titleDisallowingEmptyString()
                  : base::localizedString("NEW_RECORDING_TITLE", "Localizable", "New Recording");
    titleLabel_->setText(title);
    setTitle(title);
    double duration = 0;
    if (auto session = controller_->activeCaptureSession())
        duration = session->captureDestinationComposedDuration();
    else if (auto composition = controller_->composition())
        duration = composition->composedDuration();
    durationLabel_->setText(MQLocalizedRecordingDuration(duration));
    bool capturing = controller_->activeCaptureSession() &&
                     controller_->activeCaptureSession()->AVState().AVCaptureState() ==
                         MQAVCaptureStateCapturing;
    recordButton_->setTitle(capturing
                                ? base::localizedString("PAUSE_RECORDING", "Localizable", "Pause")
                                : base::localizedString("RECORD", "Localizable", "Record"),
                            ui::ControlStateNormal);
    recordButton_->setAccessibilityLabel(recordButton_->titleForState(ui::ControlStateNormal));
    doneButton_->setEnabled(canEnableDone_ || controller_->savedRecordingURI().has_value());
}

void MQEditMemoViewController::captureSessionDidFinish(MQCaptureSession&, bool) {
    updateInterface();
}

void MQEditMemoViewController::captureSessionRateDidChange(MQCaptureSession&, float) {
    updateInterface();
}

void MQEditMemoViewController::captureSessionDestinationFragmentDurationDidChange(MQCaptureSession&,
                                                                                  double) {
    updateInterface();
}
