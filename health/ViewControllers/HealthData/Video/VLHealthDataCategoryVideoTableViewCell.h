#pragma once
// The category screen's video row: the poster, 20 points in from both edges
// and 8 below the top, as high as the image scaled to that width, with its
// play button. State 0 (idle) shows the button, 1 (loading) the indicator.

#include <functional>
#include <memory>
#include <string>

#include "ViewControllers/HealthData/VLPlayButton.h"
#include "ViewControllers/HealthData/VLPosterImageView.h"
#include "gfx/Image.h"
#include "ui/lists/TableViewCell.h"

class VLHealthDataCategoryVideoTableViewCell : public ui::TableViewCell {
  public:
    VLHealthDataCategoryVideoTableViewCell(std::shared_ptr<gfx::Image> videoImage,
                                           std::string reuseIdentifier);
    VLHealthDataCategoryVideoTableViewCell(ui::TableViewCellStyle style,
                                           std::string reuseIdentifier) = delete;
    void didCreate() override;

    std::string className() const override { return "VLHealthDataCategoryVideoTableViewCell"; }

    const std::shared_ptr<VLPosterImageView>& videoPosterImageView() const { return poster_; }
    const std::shared_ptr<gfx::Image>& videoPosterImage() const { return image_; }
    void setVideoPosterImage(std::shared_ptr<gfx::Image> image, double contentWidth);

    int64_t state() const { return state_; }
    void setState(int64_t state);

    using Block = std::function<void()>;
    void setPlayButtonTappedBlock(Block block) { playButtonTappedBlock_ = std::move(block); }

    // ui::TableViewCell:
    double heightThatFits(double width) override;
    void layoutSubviews() override;

  private:
    double posterHeightForWidth(double width) const;

    std::shared_ptr<gfx::Image> image_;
    std::shared_ptr<VLPosterImageView> poster_;
    int64_t state_ = 0;
    Block playButtonTappedBlock_;
};
