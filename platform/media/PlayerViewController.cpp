/*
 * Shows a player by polling it: a repeating timer, running from viewWillAppear() to
 * viewDidDisappear(), calls refresh(), which writes the position into the bar and the label and
 * then asks for the current picture. showPicture() scales a picture only when it or the target
 * size in pixels has changed. The picture's shape feeds the layout and the layout gives the size
 * to scale to, so a new aspect ratio forces a layout pass before the scaling.
 */
#include "media/PlayerViewController.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/Make.h"
#include "base/Timer.h"
#include "gfx/Bitmap.h"
#include "gfx/Context.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "media/Picture.h"
#include "media/PictureScaler.h"
#include "media/Player.h"
#include "ui/controls/Button.h"
#include "ui/text/Label.h"
#include "ui/views/ProgressView.h"

namespace media {
namespace {

// A frame at a time, at the test movie's and most streams' rate.
constexpr double kRefreshInterval = 1.0 / 30;
// The shape of the picture area until a picture tells the real one.
constexpr double kDefaultAspect = 16.0 / 9.0;

std::string clockText(double seconds) {
    // Fractions are cut off and minutes do not roll over into hours: 75.9 reads 1:15 and 3725
    // reads 62:05. A negative or non-finite time reads 0:00.
    auto whole = static_cast<int64_t>(std::isfinite(seconds) ? std::max(0.0, seconds) : 0);
    return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

}  // namespace

// The picture area: the latest frame, already at the view's pixel size.
class PictureView : public ui::View {
  public:
    std::string className() const override { return "PlayerPictureView"; }

    void setImage(std::shared_ptr<gfx::Image> image) {
        image_ = std::move(image);
        setNeedsDisplay();
    }

    // ui::View:
    void draw(gfx::Context& context, const gfx::Rect&) override {
        if (image_)
            context.drawImage(*image_, bounds());
    }

  private:
    std::shared_ptr<gfx::Image> image_;
};

PlayerViewController::PlayerViewController() {
    setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
}

PlayerViewController::~PlayerViewController() {
    if (refreshTimer_)
        refreshTimer_->invalidate();
}

std::shared_ptr<ui::View> PlayerViewController::pictureView() const {
    return pictureView_;
}

void PlayerViewController::setPlayer(std::shared_ptr<Player> player) {
    player_ = std::move(player);
    // With the shown picture forgotten, showPicture() treats the new player's first picture as a
    // change of shape and lays out again.
    shownPicture_.reset();
    // A player may be set before the view is loaded; refresh() then returns early, and
    // viewDidLoad() calls it again.
    if (pictureView_)
        pictureView_->setImage(nullptr);
    refresh();
}

void PlayerViewController::autoplay(const void*) {
    if (player_)
        player_->play();
    refresh();
}

void PlayerViewController::loadView() {
    auto root = base::make<ui::View>();
    root->setBackgroundColor(gfx::Color::black());
    setView(root);
}

void PlayerViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    pictureView_ = base::make<PictureView>();
    pictureView_->setBackgroundColor(gfx::Color::fromWhite(0.08));
    view()->addSubview(pictureView_);

    doneButton_ = ui::Button::buttonWithType(ui::ButtonType::System);
    doneButton_->setTitle("Done", ui::ControlStateNormal);
    doneButton_->setTintColor(gfx::Color::white());
    doneButton_->titleLabel()->setFont(gfx::Font::systemFont(17, gfx::FontWeight::Semibold));
    // The controller owns the button, so a strong reference in the button's action would form a
    // cycle that keeps both alive.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    doneButton_->addTarget(
        weak,
        [weak](ui::Control&) {
            if (auto self = weak.lock())
                self->dismissViewControllerAnimated(true);
        },
        ui::ControlEventTouchUpInside);
    view()->addSubview(doneButton_);

    progressView_ = base::make<ui::ProgressView>();
    progressView_->setProgressTintColor(gfx::Color::white());
    progressView_->setTrackTintColor(gfx::Color::fromWhite(1, 0.3));
    view()->addSubview(progressView_);

    timeLabel_ = base::make<ui::Label>();
    timeLabel_->setFont(gfx::Font::monospacedDigitSystemFont(13));
    timeLabel_->setTextColor(gfx::Color::fromWhite(1, 0.8));
    view()->addSubview(timeLabel_);
    refresh();
}

void PlayerViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Appearing twice without disappearing in between keeps the running timer instead of adding a
    // second one.
    if (refreshTimer_)
        return;
    // The cast is needed because shared_from_this() comes from the base class, which has no
    // refresh().
    auto weak = std::weak_ptr<PlayerViewController>(
        std::static_pointer_cast<PlayerViewController>(shared_from_this()));
    refreshTimer_ =
        base::Timer::scheduledTimerWithTimeInterval(kRefreshInterval, true, [weak](base::Timer&) {
            if (auto self = weak.lock())
                self->refresh();
        });
}

void PlayerViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    if (refreshTimer_)
        refreshTimer_->invalidate();
    // Cleared as well as stopped, since viewWillAppear() starts a new timer only when there is
    // none.
    refreshTimer_.reset();
}

void PlayerViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    if (!pictureView_)
        return;
    gfx::Rect bounds = view()->bounds();
    gfx::EdgeInsets safe = view()->safeAreaInsets();
    // The picture scaled to fit, centred.
    double aspect = shownPicture_ && shownPicture_->height() > 0
                        ? static_cast<double>(shownPicture_->width()) / shownPicture_->height()
                        : kDefaultAspect;
    // Tries the full width first and falls back to the full height when the result is too tall. At
    // 16:9, bounds of 390 x 844 give 390 x 219.4; bounds of 844 x 390 would need a height of
    // 474.8, so the picture becomes 693.3 x 390.
    double width = bounds.size.width;
    double height = width / aspect;
    if (height > bounds.size.height) {
        height = bounds.size.height;
        width = height * aspect;
    }
    pictureView_->setFrame(
        {(bounds.size.width - width) / 2, (bounds.size.height - height) / 2, width, height});
    gfx::Size done = doneButton_->sizeThatFits({200, 44});
    doneButton_->setFrame({16, safe.top + 8, done.width, std::max(44.0, done.height)});
    // The controls respect the safe area at top and bottom, while the picture uses the whole
    // bounds. With a height of 844 and a bottom inset of 34, the bar lies at 766 and the label at
    // 742.
    double barY = bounds.size.height - safe.bottom - 44;
    timeLabel_->setFrame({16, barY - 24, bounds.size.width - 32, 18});
    progressView_->setFrame({16, barY, bounds.size.width - 32, 4});
}

void PlayerViewController::refresh() {
    // The label is the last view viewDidLoad() makes, so its presence means the bar and the
    // picture view exist too.
    if (!timeLabel_)
        return;
    double position = player_ ? player_->currentTime().seconds() : 0;
    double duration =
        player_ && player_->currentItem() ? player_->currentItem()->duration().seconds() : 0;
    // A duration of zero, or one that is not a number, fails the comparison and leaves the bar
    // empty without dividing by it.
    progressView_->setProgress(duration > 0 ? std::clamp(position / duration, 0.0, 1.0) : 0);
    timeLabel_->setText(clockText(position) + " / " + clockText(duration));
    showPicture();
}

void PlayerViewController::showPicture() {
    if (!player_ || !pictureView_)
        return;
    // Asked for even while paused, as this call is also what starts the loading. Until a picture
    // is ready, the view keeps what it shows.
    auto picture = player_->currentPicture();
    if (!picture)
        return;
    // Compares the two ratios by cross-multiplying, free of rounding: 640 x 360 against 1280 x 720
    // gives 460800 on both sides, so the layout stays.
    bool newAspect = !shownPicture_ || shownPicture_->width() * picture->height() !=
                                           picture->width() * shownPicture_->height();
    double scale = pictureView_->traitCollection().displayScale();
    if (scale <= 0)
        scale = 1;
    gfx::Size points = pictureView_->bounds().size;
    gfx::Size pixels{std::round(points.width * scale), std::round(points.height * scale)};
    if (picture == shownPicture_ && pixels == shownPixels_)
        return;
    // Set before the layout pass, because viewDidLayoutSubviews() takes the aspect ratio from it.
    shownPicture_ = picture;
    if (newAspect) {
        view()->setNeedsLayout();
        view()->layoutIfNeeded();
        // Measured again, since the layout may just have resized the picture view.
        points = pictureView_->bounds().size;
        pixels = {std::round(points.width * scale), std::round(points.height * scale)};
    }
    // A view without area has nothing to show, and the scaler would raise the size to one pixel.
    if (pixels.width < 1 || pixels.height < 1)
        return;
    shownPixels_ = pixels;
    if (!scaler_)
        scaler_ = std::make_unique<PictureScaler>();
    auto bitmap =
        scaler_->scale(*picture, static_cast<int>(pixels.width), static_cast<int>(pixels.height));
    // A failed conversion clears the view instead of leaving an older picture in it.
    pictureView_->setImage(bitmap ? std::make_shared<gfx::Image>(bitmap, scale) : nullptr);
}

}  // namespace media
