#pragma once
// The label of report contents. A label poured by PVReportTextHelper keeps
// the layout its piece of text was measured with and draws exactly those
// lines, so that the text breaks on paper where it was counted.

#include <memory>
#include <string>

#include "gfx/TextLayout.h"
#include "ui/text/Label.h"

namespace ui {
class LayoutConstraint;
}

class PVReportLabel : public ui::Label {
  public:
    using ui::Label::Label;

    // The lines to draw and the rectangle they took in their container.
    void setFlowLayout(std::shared_ptr<const gfx::TextLayout> layout, gfx::Rect boundingRect);
    const std::shared_ptr<const gfx::TextLayout>& flowLayout() const { return flowLayout_; }
    // The fixed height a poured label was given.
    const std::shared_ptr<ui::LayoutConstraint>& heightConstraint() const {
        return heightConstraint_;
    }
    void setHeightConstraint(std::shared_ptr<ui::LayoutConstraint> constraint) {
        heightConstraint_ = std::move(constraint);
    }

    // ui::View:
    std::string className() const override { return "PVReportLabel"; }
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;

  private:
    std::shared_ptr<const gfx::TextLayout> flowLayout_;
    gfx::Rect flowBounds_;
    std::shared_ptr<ui::LayoutConstraint> heightConstraint_;
};
