/*
 * Stacks a fixed-size icon above a centred, wrapping title. The constructor makes both views, so
 * they can be reached at once, and didCreate styles and attaches them. The title is measured only
 * in titleFrame, which both layout and sizeThatFits go through, so the answered height matches
 * what is laid out.
 */
#include "healthui/PVTitledIconHeaderView.h"

#include <algorithm>

#include "base/Make.h"
#include "gfx/Context.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"
#include "healthui/PVUIFonts.h"
#include "healthui/PVUIUtilities.h"

namespace healthui {

namespace {

constexpr double kIconSize = 60;
constexpr double kTopMargin = 24;
constexpr double kTitleGap = 12;
constexpr double kBottomMargin = 20;
constexpr double kSideMargin = 16;

}  // namespace

PVTitledIconHeaderView::PVTitledIconHeaderView(const std::string& title,
                                               std::shared_ptr<gfx::Image> icon)
    : iconView_(base::make<ui::ImageView>(std::move(icon))), titleLabel_(base::make<ui::Label>()) {
    titleLabel_->setText(title);
}

void PVTitledIconHeaderView::didCreate() {
    ui::View::didCreate();
    titleLabel_->setFont(pv_preferredBoldFontForTextStyle(gfx::TextStyle::Title2));
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    titleLabel_->setAdjustsFontForContentSizeCategory(true);
    addSubview(iconView_);
    addSubview(titleLabel_);
}

std::shared_ptr<gfx::Image> PVTitledIconHeaderView::sharingGlyphImage() {
    // Rendered on the first call and shared by later ones, so the key colour is fixed at that
    // moment.
    static const auto image = gfx::ImageContext::render({60, 60}, 0, false, [](gfx::Context& c) {
        c.setFillColor(PVHealthKeyColor());
        c.fillEllipse({0, 0, 60, 60});
        // The white shapes must come after the disc, which would otherwise cover them.
        c.setFillColor(gfx::Color::white());
        c.fillEllipse({13, 13, 14, 14});
        gfx::Path shoulders;
        shoulders.moveTo({7, 44});
        shoulders.curveTo({9, 31}, {31, 31}, {33, 44});
        shoulders.close();
        c.fillPath(shoulders);
        gfx::Path arrow;
        // The shaft is 8 high, from y 27 to 35, and the head 18 high, from 22 to 40, so both
        // centre on the tip at y 31.
        arrow.moveTo({38, 27});
        arrow.lineTo({46, 27});
        arrow.lineTo({46, 22});
        arrow.lineTo({55, 31});
        arrow.lineTo({46, 40});
        arrow.lineTo({46, 35});
        arrow.lineTo({38, 35});
        arrow.close();
        c.fillPath(arrow);
    });
    return image;
}

gfx::Rect PVTitledIconHeaderView::titleFrame(double width) const {
    double w = std::max(0.0, width - 2 * kSideMargin);
    double h = titleLabel_->sizeThatFits({w, 0}).height;
    // The title starts at y = 24 + 60 + 12 = 96. If it is 28 high it ends at 124, and sizeThatFits
    // answers 144.
    return {kSideMargin, kTopMargin + kIconSize + kTitleGap, w, h};
}

void PVTitledIconHeaderView::layoutSubviews() {
    double w = bounds().width();
    iconView_->setFrame({(w - kIconSize) / 2, kTopMargin, kIconSize, kIconSize});
    titleLabel_->setFrame(titleFrame(w));
}

gfx::Size PVTitledIconHeaderView::sizeThatFits(gfx::Size size) const {
    return {size.width, titleFrame(size.width).maxY() + kBottomMargin};
}

}  // namespace healthui
