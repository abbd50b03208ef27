/*
 * Draws and lays out the recorder's buttons and turns taps into delegate calls. The setters store
 * a configuration, a capture and preview state or an enabled flag, then go through update(), which
 * derives the look, label, visibility and enabled state of the buttons from all of those together.
 * Taps change nothing here: the handlers read the stored state to pick a delegate call, and the
 * view changes when its owner sets a new state. The buttons are created in didCreate, so it has to
 * run before anything that reaches update().
 */
#include "recordings/MQControlsView.h"

#include <algorithm>

#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "gfx/Context.h"
#include "gfx/Path.h"
#include "recordings/MQFrameworkString.h"
#include "recordings/MQUIConfiguration.h"
#include "ui/app/FeedbackGenerator.h"
#include "ui/controls/Button.h"
#include "ui/text/Label.h"

namespace {

constexpr double kRecordDiameter = 66;
constexpr double kPlaySide = 44;
constexpr double kSideInset = 20;

}  // namespace

// A white ring around a red dot; while capturing the dot becomes a rounded square.
class MQControlsView::RecordButton final : public ui::Control {
  public:
    std::string className() const override { return "MQRecordButton"; }
    bool capturing = false;
    void draw(gfx::Context& context, const gfx::Rect&) override {
        auto b = bounds();
        // Disabled wins over highlighted: 0.35 when disabled, 0.6 while pressed, otherwise 1. The
        // play button uses the same values.
        double alpha = isEnabled() ? (isHighlighted() ? 0.6 : 1.0) : 0.35;
        context.setAlpha(alpha);
        context.setStrokeColor(gfx::Color::white());
        context.setLineWidth(3);
        // The 3 point line is centred on an ellipse inset by 2, so it covers insets 0.5 to 3.5 and
        // is not clipped by the bounds. The dot below starts at inset 7, which leaves a gap of
        // 3.5.
        context.strokeEllipse(b.insetBy(2, 2));
        context.setFillColor(MQUIConfiguration::defaultConfiguration()->recordColor);
        if (capturing) {
            // At the 66 point diameter the square is 26.4 points wide, against 52 for the dot.
            double side = b.width() * 0.4;
            context.fillPath(gfx::Path::roundedRect(
                {{b.midX() - side / 2, b.midY() - side / 2}, {side, side}}, 4));
        } else {
            context.fillEllipse(b.insetBy(7, 7));
        }
    }
};

// A triangle to play, two bars to pause.
class MQControlsView::PlayButton final : public ui::Control {
  public:
    std::string className() const override { return "MQPlayButton"; }
    bool playing = false;
    void draw(gfx::Context& context, const gfx::Rect&) override {
        auto b = bounds();
        context.setAlpha(isEnabled() ? (isHighlighted() ? 0.6 : 1.0) : 0.35);
        context.setFillColor(gfx::Color::white());
        // For the 44 point button s is 18.48, so each bar is about 6.3 wide with a gap of about
        // 5.9 between them.
        double s = b.width() * 0.42;
        double x = b.midX(), y = b.midY();
        if (playing) {
            context.fillRect({{x - s / 2, y - s / 2}, {s * 0.34, s}});
            context.fillRect({{x + s / 2 - s * 0.34, y - s / 2}, {s * 0.34, s}});
        } else {
            gfx::Path triangle;
            // The shift of 2 offsets the triangle's uneven weight: its centroid lies s / 6, about
            // 3.1 points, left of the middle of its box, and the shift brings that to about 1.1.
            triangle.moveTo({x - s / 2 + 2, y - s / 2});
            triangle.lineTo({x + s / 2 + 2, y});
            triangle.lineTo({x - s / 2 + 2, y + s / 2});
            triangle.close();
            context.fillPath(triangle);
        }
    }
};

MQControlsView::MQControlsView() = default;
MQControlsView::~MQControlsView() = default;

void MQControlsView::didCreate() {
    ui::View::didCreate();
    setBackgroundColor(MQUIConfiguration::defaultConfiguration()->backgroundColor);
    record_ = base::make<RecordButton>();
    play_ = base::make<PlayButton>();
    done_ = ui::Button::buttonWithType(ui::ButtonType::System);
    done_->setTitle(MQFrameworkString("DONE_BUTTON_TITLE"), ui::ControlStateNormal);
    done_->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    done_->setTitleColor(gfx::Color::fromWhite(1, 0.35), ui::ControlStateDisabled);
    setButtonFontForUISize(gfx::ContentSizeCategory::Large);
    // The view owns the buttons and the buttons keep these handlers, so a strong reference to the
    // view in them would form a cycle.
    std::weak_ptr<MQControlsView> weak = base::sharedFrom(this);
    record_->addTarget(
        base::weakBlock(weak, [](const auto& self, ui::Control&) { self->recordTapped(); }),
        ui::ControlEventTouchUpInside);
    play_->addTarget(
        base::weakBlock(weak, [](const auto& self, ui::Control&) { self->playTapped(); }),
        ui::ControlEventTouchUpInside);
    done_->addTarget(base::weakBlock(weak,
                                     [](const auto& self, ui::Control&) {
                                         if (auto d = self->delegate())
                                             d->controlsViewDidChooseDone(*self);
                                     }),
                     ui::ControlEventTouchUpInside);
    addSubview(record_);
    addSubview(play_);
    addSubview(done_);
    // Comes after all three buttons exist, since update() dereferences each of them.
    update();
}

void MQControlsView::setControlsConfiguration(int64_t configuration, bool animate) {
    // Values outside 1 to 4 fall back to 2, so 0 and 5 both show record, play and Done. This
    // happens before the comparison, so an invalid value while 2 is shown changes nothing.
    if (configuration < 1 || configuration > 4)
        configuration = 2;
    if (configuration == configuration_)
        return;
    configuration_ = configuration;
    // Outside a window the change is applied at once, even when animation was asked for.
    if (animate && window())
        ui::View::animate(0.25, [this] { update(); });
    else
        update();
}

void MQControlsView::setAVState(MQAVState state) {
    // Equal capture and preview states return early, so repeated reports of the same state cause
    // no redraw.
    if (state.captureState == state_.captureState && state.previewState == state_.previewState)
        return;
    state_ = state;
    update();
}

void MQControlsView::setCanEnableCaptureButton(bool can) {
    canCapture_ = can;
    update();
}

void MQControlsView::setCanEnablePreviewButton(bool can) {
    canPreview_ = can;
    update();
}

void MQControlsView::setCanEnableDoneButton(bool can) {
    canDone_ = can;
    update();
}

void MQControlsView::performFailedToStartRecordingActions() {
    ++failures_;
    ui::NotificationFeedbackGenerator().notificationOccurred(
        ui::NotificationFeedbackGenerator::FeedbackType::Error);
    // The closure copies this pointer, so the button outlives the animation even if the view goes
    // away first. The button jumps 10 points left without animation, then springs back to its
    // place.
    auto button = record_;
    button->setTransform(gfx::AffineTransform::translation(-10, 0));
    ui::View::animateWithSpring(
        0.4, 0, 0.3, 0, {}, [button] { button->setTransform(gfx::AffineTransform::identity()); });
}

void MQControlsView::setShowsBottomSeparatorLine(bool shows) {
    if (shows == separatorShown_)
        return;
    separatorShown_ = shows;
    setNeedsDisplay();
}

void MQControlsView::setTopPadding(double padding) {
    if (padding == topPadding_)
        return;
    topPadding_ = padding;
    // The padding is part of the intrinsic height and also moves the buttons down, so both the
    // surrounding layout and this view's own layout have to be redone.
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

// The cap relies on the category values being ordered from small to large, so that std::min picks
// the smaller text size.
void MQControlsView::setButtonFontForUISize(gfx::ContentSizeCategory category) {
    // The row has a fixed height, so the text stops growing at the largest standard size.
    auto capped = std::min(category, gfx::ContentSizeCategory::ExtraExtraExtraLarge);
    done_->titleLabel()->setFont(gfx::Font::preferred(gfx::TextStyle::Headline, capped));
    setNeedsLayout();
}

gfx::Size MQControlsView::sizeThatFits(gfx::Size size) const {
    return {size.width, topPadding_ + ButtonAreaHeight};
}

gfx::Size MQControlsView::intrinsicContentSize() const {
    return {ui::View::NoIntrinsicMetric, topPadding_ + ButtonAreaHeight};
}

void MQControlsView::layoutSubviews() {
    auto b = bounds();
    // The buttons are centred in the area below the padding. With a padding of 10 the view is 106
    // high and the centre is at 58, so the record button spans 25 to 91.
    double centreY = topPadding_ + ButtonAreaHeight / 2;
    record_->setFrame({{b.midX() - kRecordDiameter / 2, centreY - kRecordDiameter / 2},
                       {kRecordDiameter, kRecordDiameter}});
    play_->setFrame({{kSideInset, centreY - kPlaySide / 2}, {kPlaySide, kPlaySide}});
    auto doneSize = done_->sizeThatFits({b.width() / 3, 44});
    // A short title still gets a 44 point wide button. The right edge stays at the side inset, so
    // a longer title grows to the left.
    double doneWidth = std::max(44.0, doneSize.width);
    done_->setFrame({{b.width() - kSideInset - doneWidth, centreY - 22}, {doneWidth, 44}});
}

void MQControlsView::draw(gfx::Context& context, const gfx::Rect& dirtyRect) {
    ui::View::draw(context, dirtyRect);
    if (!separatorShown_)
        return;
    // The line is one device pixel thick: 0.5 points at scale 2. The lower bound of 1 keeps an
    // unset scale of 0 from causing a division by zero.
    double scale = std::max(1.0, traitCollection().displayScale());
    context.setFillColor(MQUIConfiguration::defaultConfiguration()->separatorColor);
    context.fillRect({{0, bounds().height() - 1 / scale}, {bounds().width(), 1 / scale}});
}

void MQControlsView::update() {
    // Preparing counts as capturing, so the record button changes shape and play is disabled
    // before samples arrive.
    bool capturing = state_.captureState == MQAVCaptureStateCapturing ||
                     state_.captureState == MQAVCaptureStatePreparing;
    bool playing = state_.previewState != MQAVPreviewStateNotPlaying;
    // The casts hold because didCreate is where these pointers are set, to exactly these classes.
    auto* record = static_cast<RecordButton*>(record_.get());
    auto* play = static_cast<PlayButton*>(play_.get());
    record->capturing = capturing;
    play->playing = playing;
    record_->setAccessibilityLabel(capturing ? MQFrameworkString("PAUSE_RECORDING_BUTTON_LABEL")
                                             : MQFrameworkString("RECORD_BUTTON_LABEL"));
    play_->setAccessibilityLabel(playing ? MQFrameworkString("PAUSE_PLAYBACK_BUTTON_LABEL")
                                         : MQFrameworkString("PLAY_BUTTON_LABEL"));
    bool withPlay = configuration_ != 1;
    bool withDone = configuration_ == 2 || configuration_ == 3;
    // Hidden buttons keep their frames and are only made transparent, so a configuration change
    // can fade and needs no layout. They are also disabled below.
    play_->setAlpha(withPlay ? 1 : 0);
    done_->setAlpha(withDone ? 1 : 0);
    // A capture under way keeps the button enabled even if starting one is not allowed, so that it
    // can still be paused.
    record_->setEnabled(canCapture_ || capturing);
    // Play needs its flag, no capture and configuration 2 or 4. In 3 it stays visible but
    // disabled, and in 1 it is transparent as well.
    play_->setEnabled(withPlay && canPreview_ && !capturing && configuration_ != 3);
    done_->setEnabled(withDone && canDone_);
    record_->setNeedsDisplay();
    play_->setNeedsDisplay();
}

void MQControlsView::recordTapped() {
    auto d = delegate();
    if (!d)
        return;
    if (state_.captureState == MQAVCaptureStateCapturing)
        d->controlsViewDidChoosePauseRecording(*this);
    else
        d->controlsViewDidChooseStartRecording(*this);
}

void MQControlsView::playTapped() {
    auto d = delegate();
    if (!d)
        return;
    // Any preview state other than not playing counts as playing, the same test update() uses for
    // the icon, so the call matches what the button shows.
    if (state_.previewState != MQAVPreviewStateNotPlaying)
        d->controlsViewDidChoosePausePlaying(*this);
    else
        d->controlsViewDidChooseStartPlaying(*this);
}
