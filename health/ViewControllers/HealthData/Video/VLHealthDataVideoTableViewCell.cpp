/*
 * Lays out a wrapping text and a small drawn play button as one centred group, with an activity
 * indicator placed over the button's spot. didCreate builds the three views and applies the idle
 * state, after which setState swaps button and indicator. Height and layout measure the text
 * against the same reserved width, so both see the same line breaks for a given width. A change of
 * text size refreshes the font and asks for a new layout.
 */
#include "ViewControllers/HealthData/Video/VLHealthDataVideoTableViewCell.h"

#include <algorithm>
#include <cmath>

#include "base/Make.h"
#include "gfx/Context.h"
#include "gfx/Font.h"
#include "gfx/Path.h"
#include "healthui/PVUIUtilities.h"

namespace {

// Room the button, the spacing and the margins take beside the text.
constexpr double kReservedWidth = 73;
// With a button of 24 points, spacing and button take 42 of the 73 reserved points and leave 31
// for the margins.
constexpr double kSpacing = 18;

// A circle outlined in the key colour with a play triangle inside.
class SmallPlayButtonView : public ui::View {
  public:
    std::string className() const override { return "SmallPlayButtonView"; }
    void draw(gfx::Context& context, const gfx::Rect&) override {
        gfx::Rect b = bounds();
        gfx::Color key = healthui::PVHealthKeyColor();
        context.setStrokeColor(key);
        context.setLineWidth(2);
        context.strokeEllipse(
            {b.origin.x + 1, b.origin.y + 1, b.size.width - 2, b.size.height - 2});
        // In a 24-point view h is 9.6 and cx is 12.96, so the triangle runs from 8.64 to 18.24
        // across and from 7.2 to 16.8 down. The small shift to the right makes it look centred.
        double h = b.size.height * 0.4;
        double cx = b.size.width / 2 + h * 0.1, cy = b.size.height / 2;
        gfx::Path triangle;
        triangle.moveTo({cx - h * 0.45, cy - h / 2});
        triangle.lineTo({cx + h * 0.55, cy});
        triangle.lineTo({cx - h * 0.45, cy + h / 2});
        triangle.close();
        context.setFillColor(key);
        context.fillPath(triangle);
    }
};

}  // namespace

// The text waits in text_ until didCreate has made the label.
VLHealthDataVideoTableViewCell::VLHealthDataVideoTableViewCell(std::string text)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier),
      text_(std::move(text)) {}

void VLHealthDataVideoTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    label_ = base::make<ui::Label>();
    // Zero means no limit on lines, so long text wraps and the row grows.
    label_->setNumberOfLines(0);
    label_->setText(text_);
    label_->setTextColor(healthui::PVHealthKeyColor());
    label_->setFont(gfx::Font::preferred(gfx::TextStyle::Subheadline));
    contentView()->addSubview(label_);
    playImage_ = base::make<SmallPlayButtonView>();
    contentView()->addSubview(playImage_);
    indicator_ = base::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Medium);
    contentView()->addSubview(indicator_);
    setState(0);
}

// The button grows with the reader's text size, starting from 24 points. An unset size category
// counts as Large.
double VLHealthDataVideoTableViewCell::playDiameter() const {
    auto category =
        traitCollection().preferredContentSizeCategory().value_or(gfx::ContentSizeCategory::Large);
    return std::round(gfx::Font::scaledValue(gfx::TextStyle::Subheadline, 24, category));
}

void VLHealthDataVideoTableViewCell::setState(int64_t state) {
    // The value is stored even when it is neither 0 nor 1, so state() can return 2 while the views
    // still show the earlier state.
    state_ = state;
    if (state == 1) {
        indicator_->startAnimating();
        playImage_->setHidden(true);
    } else if (state == 0) {
        indicator_->stopAnimating();
        playImage_->setHidden(false);
    }
}

double VLHealthDataVideoTableViewCell::heightThatFits(double width) {
    // The 10000 is a height bound large enough to leave the text in effect unlimited. At width 375
    // the text gets 302 points.
    gfx::Size text = label_->sizeThatFits({std::max(0.0, width - kReservedWidth), 10000});
    // Text 40.3 high gives 41 + 22 = 63. The base class's height is the lower limit, so short text
    // does not shrink the row.
    return std::max(std::ceil(text.height) + 22, ui::TableViewCell::heightThatFits(width));
}

void VLHealthDataVideoTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    gfx::Rect b = contentView()->bounds();
    gfx::Size text = label_->sizeThatFits({std::max(0.0, b.size.width - kReservedWidth), 10000});
    double d = playDiameter();
    // Text and button side by side, centred as one group.
    double groupWidth = text.width + kSpacing + d;
    // In a view 375 wide, text of 200 and a button of 24 make a group of 242, which starts at 66.5
    // and puts the button at 284.5. A group wider than the view starts at the left edge.
    double x = std::max(0.0, (b.size.width - groupWidth) / 2);
    label_->setFrame({x, (b.size.height - text.height) / 2, text.width, std::ceil(text.height)});
    gfx::Rect button{x + text.width + kSpacing, (b.size.height - d) / 2, d, d};
    playImage_->setFrame(button);
    gfx::Size spinner = indicator_->intrinsicContentSize();
    // The indicator is centred on the button's frame, so swapping the two does not shift the row's
    // content.
    indicator_->setFrame({button.origin.x + (d - spinner.width) / 2,
                          button.origin.y + (d - spinner.height) / 2, spinner.width,
                          spinner.height});
}

void VLHealthDataVideoTableViewCell::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    ui::TableViewCell::traitCollectionDidChange(previous);
    // The font is fetched again for the new size category. Layout must follow, since playDiameter
    // depends on that category too.
    label_->setFont(gfx::Font::preferred(gfx::TextStyle::Subheadline,
                                         traitCollection().preferredContentSizeCategory().value_or(
                                             gfx::ContentSizeCategory::Large)));
    setNeedsLayout();
}
