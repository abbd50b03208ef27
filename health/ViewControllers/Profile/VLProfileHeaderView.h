#pragma once
// The profile's table header: the user's picture (an avatar view) above the
// formatted name, centred. The name hides while the name rows are edited.

#include <memory>
#include <optional>
#include <string>

#include "ui/text/Label.h"

class VLProfileHeaderView : public ui::View {
  public:
    VLProfileHeaderView();
    void didCreate() override;
    std::string className() const override { return "VLProfileHeaderView"; }

    // Orders the names as the current locale does.
    void setFirstName(const std::string& firstName, const std::string& lastName);
    const std::shared_ptr<View>& avatarView() const { return avatarView_; }
    void setAvatarView(std::shared_ptr<View> avatarView);
    bool isNameHidden() const { return nameLabel_->isHidden(); }
    void setNameHidden(bool hidden) { nameLabel_->setHidden(hidden); }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }

    // ui::View:
    void layoutSubviews() override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

  private:
    void updateFont();
    gfx::Rect nameFrame(double width) const;

    std::shared_ptr<View> avatarView_;
    std::shared_ptr<ui::Label> nameLabel_;
};
