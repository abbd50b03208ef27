#include "MQLockScreenViewController.h"

#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQLocalizedRecordingDuration.h"
#include "recordings/MQUIConfiguration.h"
#include "ui/controls/Button.h"
#include "ui/text/Label.h"
#include "ui/views/View.h"

std::shared_ptr<MQLockScreenViewController> MQLockScreenViewController::create() {
    auto session = MQCaptureInputDevice::sharedCaptureDevice()->activeCaptureSession();
    if (!session)
        return nullptr;
    auto controller = base::make<MQLockScreenViewController>(session);
    session->addCaptureSessionObserver(controller);
    return controller;
}

MQLockScreenViewController::MQLockScreenViewController(std::shared_ptr<MQCaptureSession> session)
    : session_(std::move(session)) {}

MQLockScreenViewController::~MQLockScreenViewController() = default;

void MQLockScreenViewController::loadView() {
    auto configuration = MQUIConfiguration::defaultConfiguration();
    auto view = base::make<ui::View>();
    view->setBackgroundColor(configuration->backgroundColor);
    durationLabel_ = base::make<ui::Label>();
    durationLabel_->setFont(gfx::Font::monospacedDigitSystemFont(44, gfx::FontWeight::Light));
    durationLabel_->setTextColor(configuration->foregroundColor);
    durationLabel_->setTextAlignment(ui::TextAlignment::Center);
    durationLabel_->setFrame({{0, 80}, {view->bounds().width(), 60}});
    durationLabel_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    pauseButton_ = ui::Button::buttonWithType(ui::ButtonType::System);
    pauseButton_->setFrame({{0, 160}, {view->bounds().width(), 44}});
    pauseButton_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    std::weak_ptr<MQLockScreenViewController> weak = base::sharedFrom(this);
    pauseButton_->addTarget(
        [weak](ui::Control&) {
            auto self = weak.lock();
            if (!self || !self->session_)
                return;
            if (self->session_->AVState().AVCaptureState() == MQAVCaptureStateCapturing)
                self->session_->pauseCapturing();
            else
                self->session_->resumeCapturing();
            self->update();
        },
        ui::ControlEventTouchUpInside);
    view->addSubview(durationLabel_);
    view->addSubview(pauseButton_);
    setView(view);
    update();
}

void MQLockScreenViewController::update() {
    if (!isViewLoaded() || !session_)
        return;
    durationLabel_->setText(
        MQLocalizedRecordingDuration(session_->captureDestinationComposedDuration()));
    bool capturing = session_->AVState().AVCaptureState() == MQAVCaptureStateCapturing;
    pauseButton_->setTitle(capturing
                               ? base::localizedString("PAUSE_RECORDING", "Localizable", "Pause")
                               : base::localizedString("RESUME_RECORDING", "Localizable", "Resume"),
                           ui::ControlStateNormal);
    pauseButton_->setEnabled(session_->AVState().isCaptureActive());
}

void MQLockScreenViewController::captureSessionDidFinish(MQCaptureSession&, bool) {
    update();
}

void MQLockScreenViewController::captureSessionRateDidChange(MQCaptureSession&, float) {
    update();
}

void MQLockScreenViewController::captureSessionDestinationFragmentDurationDidChange(
    MQCaptureSession&,
    double) {
    update();
}
