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
    auto label = base::make<PVReportLabel>();
    label->setFrame(bounding);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    label->setNumberOfLines(0);
    label->setFont(font_);
    label->setTextColor(gfx::Color::black());
    label->setText(textStorage_.substring(fragment.range).string());
    label->setFlowLayout(fragment.layout, bounding);
    auto height = label->heightAnchor()->constraintEqualToConstant(std::ceil(bounding.height()));
    height->setActive(true);
    label->setHeightConstraint(height);
    return label;
}

bool PVReportTextHelper::allTextUsed() const {
    return usedLength_ >= textStorage_.length();
}
