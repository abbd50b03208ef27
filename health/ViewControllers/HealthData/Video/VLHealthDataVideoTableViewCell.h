#pragma once
// The Health Data tab's video row: a line of text in the key colour beside a
// small round play button; while loading (state 1) an activity indicator
// stands in for the button. Any other state keeps the look it has.

#include <memory>
#include <optional>
#include <string>

#include "ui/lists/TableViewCell.h"
#include "ui/views/ActivityIndicatorView.h"

class VLHealthDataVideoTableViewCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "VideoCellReuseIdentifier";

    explicit VLHealthDataVideoTableViewCell(std::string text);
    VLHealthDataVideoTableViewCell(ui::TableViewCellStyle style,
                                   std::string reuseIdentifier) = delete;
    void didCreate() override;

    std::string className() const override { return "VLHealthDataVideoTableViewCell"; }

    int64_t state() const { return state_; }
    void setState(int64_t state);

    const std::shared_ptr<ui::Label>& descriptionLabel() const { return label_; }
    const std::shared_ptr<ui::View>& smallPlayButton() const { return playImage_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& activityIndicator() const {
        return indicator_;
    }

    // ui::TableViewCell:
    double heightThatFits(double width) override;
    void layoutSubviews() override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

  private:
    double playDiameter() const;

    std::string text_;
    int64_t state_ = 0;
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::View> playImage_;
    std::shared_ptr<ui::ActivityIndicatorView> indicator_;
};
