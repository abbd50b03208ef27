/*
 * Draws a data source row by adding an inactive line and a checkmark button to the stock cell,
 * then moving the stock icon and name to make room. The name and icon setters ask for a new
 * layout, and layoutSubviews works out colours, visibility and frames from the active flag and the
 * editing state. heightThatFits adds the height of the second line, which the stock cell knows
 * nothing about.
 */
#include "ViewControllers/HealthData/VLDataProviderTableViewCell.h"

#include "base/LocalizedString.h"
#include "base/Make.h"
#include "gfx/Context.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"
#include "ui/controls/Button.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"

namespace {

constexpr double kCheckmarkLeading = 10;
constexpr gfx::Size kCheckmarkSize{14, 11};

// The unticked image is blank but has the same size as the ticked one, so the column does not
// change width between the two states. The tick's points stay 1.5 from each edge, more than the
// half width of its stroke, 1.
std::shared_ptr<gfx::Image> checkmarkImage(bool ticked) {
    return gfx::ImageContext::render(kCheckmarkSize, 0, false, [ticked](gfx::Context& context) {
        if (!ticked)
            return;
        gfx::Path tick;
        tick.moveTo({1.5, 6});
        tick.lineTo({5, 9.5});
        tick.lineTo({12.5, 1.5});
        context.setStrokeColor(gfx::Color::systemBlue());
        context.setLineWidth(2);
        context.strokePath(tick);
    });
}

}  // namespace

VLDataProviderTableViewCell::VLDataProviderTableViewCell(ui::TableViewCellStyle style,
                                                         std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

void VLDataProviderTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    inactiveLabel_ = base::make<ui::Label>();
    inactiveLabel_->setFont(detailTextLabel()->font());
    inactiveLabel_->setNumberOfLines(0);
    inactiveLabel_->setText(base::localizedString("INACTIVE", "Tivoran-Localizable", ""));
    inactiveLabel_->setHidden(true);
    contentView()->addSubview(inactiveLabel_);
    checkmarkButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    checkmarkButton_->setImage(checkmarkImage(false), ui::ControlStateNormal);
    checkmarkButton_->setImage(checkmarkImage(true), ui::ControlStateSelected);
    // The button only displays the state; with interaction off it does not take touches meant for
    // the row.
    checkmarkButton_->setUserInteractionEnabled(false);
    contentView()->addSubview(checkmarkButton_);
}

void VLDataProviderTableViewCell::setDisplayName(const std::string& name) {
    textLabel()->setText(name);
    setNeedsLayout();
}

void VLDataProviderTableViewCell::setIconImage(std::shared_ptr<gfx::Image> image) {
    imageView()->setImage(std::move(image));
    setNeedsLayout();
}

gfx::Size VLDataProviderTableViewCell::iconSize() {
    auto image = imageView()->image();
    return image ? image->size() : gfx::Size{};
}

// The stock cell is told false in both cases. When animated, the 0.25 seconds come from the
// enclosing block instead of the stock cell's own animation.
void VLDataProviderTableViewCell::setEditing(bool editing, bool animated) {
    if (!animated) {
        ui::TableViewCell::setEditing(editing, false);
        return;
    }
    ui::View::animate(0.25, [this, editing] { ui::TableViewCell::setEditing(editing, false); });
}

// Only the column width is reset. The active flag survives reuse, so whoever fills the row must
// set it each time.
void VLDataProviderTableViewCell::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    checkmarkWidth_ = 0;
}

double VLDataProviderTableViewCell::heightThatFits(double width) {
    double height = ui::TableViewCell::heightThatFits(width);
    if (!active_)
        height += inactiveLabel_->sizeThatFits({width, 0}).height;
    return height;
}

void VLDataProviderTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    gfx::Rect icon = imageView()->frame();
    gfx::Rect name = textLabel()->frame();
    textLabel()->setTextColor(active_ ? gfx::Color::label() : inactiveColor());
    inactiveLabel_->setTextColor(inactiveColor());
    inactiveLabel_->setHidden(active_);
    checkmarkButton_->setSelected(active_);

    checkmarkWidth_ = isEditing() ? checkmarkButton_->intrinsicContentSize().width : 0;
    // The shift is added to the frames the stock layout has just set. Without the base call at the
    // top, repeated passes could push the icon and name further along each time.
    icon.origin.x += checkmarkWidth_;
    name.origin.x += checkmarkWidth_;
    const double inactiveWidth =
        contentView()->bounds().width() + kCheckmarkLeading - name.origin.x;
    const double inactiveHeight =
        active_ ? 0 : inactiveLabel_->sizeThatFits({std::max(0.0, inactiveWidth), 0}).height;
    // An inactive row makes room for its second line.
    icon.origin.y -= inactiveHeight / 2;
    // Moving up by half the extra height keeps the two lines centred together. With a 20 high name
    // centred at y 20 in a 60 high row and a 16 high second line, the name moves to 12 and the
    // second line runs from 32 to 48, leaving 12 above and below.
    name.origin.y -= inactiveHeight / 2;
    inactiveLabel_->setFrame({name.x(), name.maxY(), std::max(0.0, inactiveWidth), inactiveHeight});
    imageView()->setFrame(icon);
    textLabel()->setFrame(name);
    // Without an icon the checkmark lines up with the name.
    const double checkmarkMidY = icon.isEmpty() ? name.midY() : icon.midY();
    // The button is centred on that middle: at 30 its top is 30 - 5.5 = 24.5. Outside editing its
    // width is 0 and it is hidden as well.
    checkmarkButton_->setFrame({kCheckmarkLeading, checkmarkMidY - kCheckmarkSize.height / 2,
                                checkmarkWidth_, kCheckmarkSize.height});
    checkmarkButton_->setHidden(checkmarkWidth_ == 0);
}
