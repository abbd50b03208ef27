#include "Reports/PVReportTextHelper.h"

#include <cmath>

#include "Reports/PVReportLabel.h"
#include "base/Make.h"
#include "gfx/Color.h"
#include "gfx/TextLayout.h"
#include "ui/layout/LayoutAnchor.h"
#include "ui/layout/LayoutConstraint.h"

PVReportTextHelper::PVReportTextHelper(std::optional<std::string> string, gfx::Font font)
    : font_(std::move(font)),
      // Printed text: black whatever the screen's appearance.
      textStorage_(string.value_or(std::string()),
                   gfx::TextAttributes::of(font_, gfx::Color::black())) {}

std::shared_ptr<PVReportLabel> PVReportTextHelper::labelWithSize(gfx::Size size) {
    auto fragment = gfx::TextLayout::layoutInNextContainer(textStorage_, usedLength_, size);
    usedLength_ = fragment.range.end();
    gfx::Rect bounding = fragment.layout->boundingRect();
    double height = std::ceil(bounding.height());
    auto label = base::make<PVReportLabel>();
    // The frame takes the whole points of the height constraint too, so that
    // a label drawn on its own does not fight its constraint.
    label->setFrame({bounding.origin, {bounding.width(), height}});
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    label->setNumberOfLines(0);
    label->setFont(font_);
    label->setTextColor(gfx::Color::black());
    label->setText(textStorage_.substring(fragment.range).string());
    label->setFlowLayout(fragment.layout, bounding);
    auto fixedHeight = label->heightAnchor()->constraintEqualToConstant(height);
    fixedHeight->setActive(true);
    label->setHeightConstraint(fixedHeight);
    return label;
}

bool PVReportTextHelper::allTextUsed() const {
    return usedLength_ >= textStorage_.length();
}
