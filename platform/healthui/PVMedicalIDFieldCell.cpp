/*
 * Lays out a title beside a text field and decides who gets the focus when the row is activated.
 * The typed flag steers this: a typed row passes focus to its text field, while a picked row takes
 * it itself so that its input view can appear. Layout and height use the same title width, so a
 * wrapped title fits the height reported for it.
 */
#include "healthui/PVMedicalIDFieldCell.h"

#include <algorithm>

#include "base/Make.h"
#include "base/SelfReference.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "healthui/PVUIUtilities.h"

namespace healthui {

namespace {
constexpr double kMargin = 16;
constexpr double kTitleShare = 0.4;
constexpr double kMinimumHeight = 44;
}  // namespace

PVMedicalIDFieldCell::PVMedicalIDFieldCell(ui::TableViewCellStyle style,
                                           std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

void PVMedicalIDFieldCell::didCreate() {
    ui::TableViewCell::didCreate();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    titleLabel_ = base::make<ui::Label>();
    titleLabel_->setFont(gfx::Font::preferred(gfx::TextStyle::Subheadline));
    titleLabel_->setTextColor(PVHealthKeyColor());
    // Zero lifts the line limit, so long titles wrap and heightThatFits grows the row.
    titleLabel_->setNumberOfLines(0);
    valueField_ = base::make<ui::TextField>();
    valueField_->setFont(gfx::Font::preferred(gfx::TextStyle::Body));
    // As delegate the cell can refuse editing in a picked row's field, where
    // textFieldShouldBeginEditing returns typed_.
    valueField_->setDelegate(base::sharedFrom<ui::TextFieldDelegate>(this));
    contentView()->addSubview(titleLabel_);
    contentView()->addSubview(valueField_);
}

bool PVMedicalIDFieldCell::becomeFirstResponder() {
    if (typed_)
        return valueField_->becomeFirstResponder();
    return ui::TableViewCell::becomeFirstResponder();
}

// Return closes the keyboard; false tells the field not to handle the key further.
bool PVMedicalIDFieldCell::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return false;
}

void PVMedicalIDFieldCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const auto bounds = contentView()->bounds();
    // For a content width of 320 the title gets 320 * 0.4 - 16 = 112, the field starts at 16 + 112
    // + 8 = 136 and is 320 - 136 - 16 = 168 wide. The max keeps very narrow rows from getting
    // negative widths.
    const double titleWidth = std::max(0.0, bounds.size.width * kTitleShare - kMargin);
    const double titleHeight = titleLabel_->sizeThatFits({titleWidth, 10000}).height;
    titleLabel_->setFrame(
        {kMargin, (bounds.size.height - titleHeight) / 2, titleWidth, titleHeight});
    const double fieldX = kMargin + titleWidth + 8;
    valueField_->setFrame(
        {fieldX, 0, std::max(0.0, bounds.size.width - fieldX - kMargin), bounds.size.height});
}

double PVMedicalIDFieldCell::heightThatFits(double width) {
    const double titleWidth = std::max(0.0, width * kTitleShare - kMargin);
    // A title 20 high gives 36 and is raised to 44; one 40 high gives 56.
    return std::max(kMinimumHeight, titleLabel_->sizeThatFits({titleWidth, 10000}).height + 16);
}

}  // namespace healthui
