#pragma once
// A table header of a glyph above a centred title, as the sharing screens
// open with. Lays itself out by frames; sizeThatFits answers the height for a
// width, so a table can give it its height before installing it.

#include <memory>
#include <string>

#include "gfx/Image.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"

namespace healthui {

class PVTitledIconHeaderView : public ui::View {
  public:
    PVTitledIconHeaderView(const std::string& title, std::shared_ptr<gfx::Image> icon);
    void didCreate() override;
    std::string className() const override { return "PVTitledIconHeaderView"; }

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::ImageView>& iconView() const { return iconView_; }

    // The glyph of a characteristic shared with apps: a person beside an arrow.
    static std::shared_ptr<gfx::Image> sharingGlyphImage();

    // ui::View:
    void layoutSubviews() override;
    gfx::Size sizeThatFits(gfx::Size size) const override;

  private:
    // The title's frame for a width, below the glyph.
    gfx::Rect titleFrame(double width) const;

    std::shared_ptr<ui::ImageView> iconView_;
    std::shared_ptr<ui::Label> titleLabel_;
};

}  // namespace healthui
