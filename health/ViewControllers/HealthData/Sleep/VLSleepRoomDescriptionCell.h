#pragma once
// The sleep room's closing row: one label of any number of lines between the
// content view's margins, a system spacing below its top and above its bottom.

#include <memory>
#include <optional>
#include <string>

#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"

class VLSleepRoomDescriptionCell : public ui::TableViewCell {
  public:
    static constexpr double kSystemSpacing = 8;

    explicit VLSleepRoomDescriptionCell(std::optional<std::string> reuseIdentifier);
    void didCreate() override;
    std::string className() const override { return "VLSleepRoomDescriptionCell"; }

    const std::shared_ptr<ui::Label>& label() const { return label_; }

    // ui::TableViewCell:
    double heightThatFits(double width) override;
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::Label> label_;
};
