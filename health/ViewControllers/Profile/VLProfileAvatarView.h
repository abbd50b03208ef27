#pragma once
// The user's picture in the profile header: the card's photo in a circle, or
// the initials on grey when the card has none (or there is no card).

#include <memory>
#include <string>

#include "contacts/CNContact.h"
#include "gfx/Image.h"
#include "ui/text/Label.h"

class VLProfileAvatarView : public ui::View {
  public:
    VLProfileAvatarView();
    void didCreate() override;
    std::string className() const override { return "VLProfileAvatarView"; }

    void setContact(const contacts::CNContact& contact);
    const std::shared_ptr<gfx::Image>& image() const { return image_; }
    // One letter of each name, in the locale's order; empty without names.
    const std::string& initials() const { return initials_; }

    // ui::View:
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;
    void layoutSubviews() override;

  private:
    std::shared_ptr<gfx::Image> image_;
    std::string initials_;
    std::shared_ptr<ui::Label> initialsLabel_;
};
