/*
 * Shows a poster whose height follows from its image's proportions and passes taps on its play
 * button to a block. The constructor only keeps the image; didCreate builds the poster and then
 * feeds it that image. heightThatFits and layoutSubviews share posterHeightForWidth, so the row's
 * height and the poster's frame come from the same calculation.
 */
#include "ViewControllers/HealthData/Video/VLHealthDataCategoryVideoTableViewCell.h"

#include <algorithm>
#include <cmath>

#include "base/Make.h"

namespace {

constexpr double kSideInset = 20;
constexpr double kTopInset = 8;

}  // namespace

VLHealthDataCategoryVideoTableViewCell::VLHealthDataCategoryVideoTableViewCell(
    std::shared_ptr<gfx::Image> videoImage,
    std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)),
      image_(std::move(videoImage)) {}

// The poster does not exist before this runs, so setState and setVideoPosterImage must not be
// called earlier.
void VLHealthDataCategoryVideoTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    poster_ = base::make<VLPosterImageView>();
    std::weak_ptr<VLHealthDataCategoryVideoTableViewCell> weak =
        std::static_pointer_cast<VLHealthDataCategoryVideoTableViewCell>(shared_from_this());
    poster_->playButton()->addTarget(
        weak,
        [weak](ui::Control&) {
            // The block is read at the moment of the tap, so it can be set or replaced after
            // creation. With no block a tap does nothing.
            auto self = weak.lock();
            if (self && self->playButtonTappedBlock_)
                self->playButtonTappedBlock_();
        },
        ui::ControlEventTouchUpInside);
    contentView()->addSubview(poster_);
    setVideoPosterImage(image_, 0);
}

// The width argument is ignored; the poster's width comes from the content view during layout.
void VLHealthDataCategoryVideoTableViewCell::setVideoPosterImage(std::shared_ptr<gfx::Image> image,
                                                                 double) {
    image_ = std::move(image);
    poster_->setImage(image_);
    setNeedsLayout();
}

void VLHealthDataCategoryVideoTableViewCell::setState(int64_t state) {
    state_ = state;
    poster_->setDisplayState(state);
}

// A 1600 by 900 image at width 335 gives 188.4, rounded to 188. No image, or one without width,
// gives 0, which also avoids a division by zero.
double VLHealthDataCategoryVideoTableViewCell::posterHeightForWidth(double width) const {
    if (!image_)
        return 0;
    gfx::Size size = image_->size();
    if (size.width <= 0)
        return 0;
    return std::round(size.height * width / size.width);
}

// A row 375 wide leaves 335 for the poster, so with that same image the height is 8 + 188 = 196.
// Nothing is added below the poster.
double VLHealthDataCategoryVideoTableViewCell::heightThatFits(double width) {
    return kTopInset + posterHeightForWidth(std::max(0.0, width - 2 * kSideInset));
}

void VLHealthDataCategoryVideoTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // The insets must be taken off exactly as in heightThatFits, or the poster would no longer
    // match the row's height.
    double width = std::max(0.0, contentView()->bounds().size.width - 2 * kSideInset);
    poster_->setFrame({kSideInset, kTopInset, width, posterHeightForWidth(width)});
}
