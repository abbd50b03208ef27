/*
 * Builds a column of sample controls and stacks it to any width. didCreate makes the controls once
 * and hands them to addRow, which adds them as subviews and records them in rows_; the order of
 * those calls is the order on screen. layoutSubviews and sizeThatFits both go through placeRows,
 * the first setting frames and the second only measuring, so the reported height matches the
 * layout at the same width. Taps either change the counter's text and ask for a new layout or call
 * openAction_ with a destination.
 */
#include "GalleryView.h"

#include <algorithm>
#include <cmath>

#include "base/Date.h"
#include "base/Make.h"
#include "gfx/Gradient.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/DatePicker.h"
#include "ui/controls/MediaTimeSlider.h"
#include "ui/controls/PageControl.h"
#include "ui/controls/SegmentedControl.h"
#include "ui/controls/Slider.h"
#include "ui/controls/Switch.h"
#include "ui/controls/Toolbar.h"
#include "ui/layout/StackView.h"
#include "ui/text/TextField.h"
#include "ui/views/ActivityIndicatorView.h"
#include "ui/views/ImageView.h"
#include "ui/views/ProgressView.h"
#include "ui/views/VisualEffectView.h"

namespace uidemo {

namespace {

constexpr double kMargin = 16;
constexpr double kRowGap = 8;
// The whole gap above a caption, not an addition to kRowGap; placeRows adds only the difference
// between the two.
constexpr double kSectionGap = 14;
// Passed as the height when a view is measured, so that only the width limits it.
constexpr double kUnbounded = 1e6;

// The font is chosen by text style, not by size, and follows the user's content size setting, so
// row heights must be measured and cannot be assumed.
std::shared_ptr<ui::Label> label(const std::string& text, gfx::TextStyle style) {
    auto l = base::make<ui::Label>();
    l->setText(text);
    l->setPreferredFont(style);
    l->setAdjustsFontForContentSizeCategory(true);
    return l;
}

std::shared_ptr<ui::Button> systemButton(const std::string& title) {
    auto b = ui::Button::buttonWithType(ui::ButtonType::System);
    b->setTitle(title, ui::ControlStateNormal);
    return b;
}

// A sphere lit from the top left: an image drawn by hand, for the image view.
std::shared_ptr<gfx::Image> sphereImage() {
    // The oval is inset by 2 on each side of the 56 point canvas, which leaves its edge room to be
    // smoothed. The gradient runs from (8, 4) to (48, 52), teal to indigo, and would fill the
    // square without the clip; save and restore keep that clip to this one drawing.
    return gfx::ImageContext::render({56, 56}, 3, false, [](gfx::Context& c) {
        gfx::Path circle = gfx::Path::oval({{2, 2}, {52, 52}});
        c.save();
        c.clip(circle);
        gfx::Gradient gradient({gfx::Color::systemTeal(), gfx::Color::systemIndigo()});
        c.drawLinearGradient(gradient, {8, 4}, {48, 52});
        c.restore();
    });
}

// A star in black, drawn in the tint wherever it is shown.
std::shared_ptr<gfx::Image> starTemplate() {
    auto image = gfx::ImageContext::render({44, 44}, 3, false, [](gfx::Context& c) {
        gfx::Path star;
        // Ten corners, 36 degrees apart, alternate between radius 20 and radius 8 around (22, 22).
        // The start at -90 degrees puts the first tip straight up at (22, 2); the next corner, at
        // -54 degrees, is an inner one near (26.7, 15.5).
        for (int i = 0; i < 10; ++i) {
            double radius = i % 2 == 0 ? 20 : 8;
            double angle = -M_PI / 2 + i * M_PI / 5;
            gfx::Point p{22 + radius * std::cos(angle), 22 + radius * std::sin(angle)};
            if (i == 0) {
                star.moveTo(p);
            } else {
                star.lineTo(p);
            }
        }
        star.close();
        c.setFillColor(gfx::Color::black());
        c.fillPath(star);
    });
    return image->withRenderingMode(gfx::ImageRenderingMode::AlwaysTemplate);
}

}  // namespace

// The flag is set on rows_.back(), which is the caption only because addRow has just appended it.
void GalleryView::addCaption(const std::string& text) {
    auto l = label(text, gfx::TextStyle::Footnote);
    l->setTextColor(gfx::Color::secondaryLabel());
    addRow({l});
    rows_.back().isCaption = true;
}

// The returned reference points into rows_ and the next addRow may move the storage, so callers
// use it at once, as in setting a height, and don't keep it.
GalleryView::Row& GalleryView::addRow(std::vector<std::shared_ptr<ui::View>> views) {
    // Runs before the vector is moved into the row, since the move leaves it without its views.
    for (const auto& v : views)
        addSubview(v);
    rows_.push_back({std::move(views)});
    return rows_.back();
}

// openAction_ is looked up at the tap, not when the button is made, so the action can be set or
// replaced after didCreate. Until one is set, a tap does nothing.
std::shared_ptr<ui::Button> GalleryView::openButton(const std::string& title,
                                                    Destination destination) {
    auto button = systemButton(title);
    // The view holds the button and the button holds this closure, so a strong pointer here would
    // form a cycle and keep the view alive. weak_from_this needs the view to be owned by a
    // shared_ptr already, which rules out calling this from a constructor.
    std::weak_ptr<View> weakSelf = weak_from_this();
    button->addTarget(
        [weakSelf, destination](ui::Control&) {
            auto self = std::static_pointer_cast<GalleryView>(weakSelf.lock());
            if (self && self->openAction_)
                self->openAction_(destination);
        },
        ui::ControlEventTouchUpInside);
    return button;
}

// Needs counter_ to be set. The new text may be wider, as when 9 becomes 10, and the counter
// shares its row with a button to its right, so the layout has to run again to resize one and
// shift the other.
void GalleryView::updateCounter() {
    counter_->setText("Tapped " + std::to_string(taps_) + (taps_ == 1 ? " time" : " times"));
    setNeedsLayout();
}

// Appends to rows_ without clearing it, so it must run once for each view; a second run would
// repeat every section.
void GalleryView::didCreate() {
    View::didCreate();
    setBackgroundColor(gfx::Color::systemBackground());

    addCaption("LABELS");
    auto headline = label("A headline in semibold", gfx::TextStyle::Headline);
    addRow({headline});
    auto wrapped = label(
        "A label of several lines wraps its words at the width it is given and grows as tall as "
        "its text needs.",
        gfx::TextStyle::Subheadline);
    // Zero lifts the limit on lines, so the height measured at the row's width covers the whole
    // text.
    wrapped->setNumberOfLines(0);
    addRow({wrapped});
    auto truncated = label("A single line that is far too long to fit, so it ends in an ellipsis",
                           gfx::TextStyle::Body);
    truncated->setLineBreakMode(gfx::LineBreakMode::TruncateTail);
    addRow({truncated});
    auto trailing = label("Aligned to the trailing edge", gfx::TextStyle::Callout);
    trailing->setTextAlignment(gfx::TextAlignment::Right);
    trailing->setTextColor(gfx::Color::secondaryLabel());
    addRow({trailing});

    addCaption("BUTTONS");
    auto tap = systemButton("Tap me");
    tap->setAccessibilityLabel("Tap me");
    // Assigned before updateCounter, which dereferences it. The first text is "Tapped 0 times".
    counter_ = label("", gfx::TextStyle::Body);
    updateCounter();
    std::weak_ptr<View> weakSelf = weak_from_this();
    tap->addTarget(
        [weakSelf](ui::Control&) {
            auto self = std::static_pointer_cast<GalleryView>(weakSelf.lock());
            if (!self)
                return;
            ++self->taps_;
            self->updateCounter();
        },
        ui::ControlEventTouchUpInside);
    addRow({tap, counter_, openButton("Show an alert", Destination::Alert)});

    auto filled = ui::Button::buttonWithType(ui::ButtonType::Custom);
    filled->setTitle("Filled", ui::ControlStateNormal);
    filled->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    filled->setBackgroundColor(gfx::Color::systemBlue());
    filled->setCornerRadius(8);
    filled->setContentEdgeInsets({8, 16, 8, 16});
    auto disabled = systemButton("Disabled");
    disabled->setEnabled(false);
    auto close = ui::Button::buttonWithType(ui::ButtonType::Close);
    close->setAccessibilityLabel("Close");
    auto add = ui::Button::buttonWithType(ui::ButtonType::ContactAdd);
    addRow({filled, disabled, close, add});

    addCaption("SCREENS");
    for (auto [title, destination] : {std::pair{"Push a screen", Destination::Pushed},
                                      std::pair{"Table view", Destination::Table},
                                      std::pair{"Collection view", Destination::Collection}}) {
        // Each button is alone in its row, so placeRows stretches it over the full width; the
        // leading alignment keeps its title at the left edge of that space.
        auto row = openButton(title, destination);
        row->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Leading);
        addRow({row});
    }

    addCaption("CONTROLS");
    auto on = base::make<ui::Switch>();
    on->setOn(true);
    auto off = base::make<ui::Switch>();
    auto segments =
        base::make<ui::SegmentedControl>(std::vector<std::string>{"Day", "Week", "Month"});
    segments->setSelectedSegmentIndex(1);
    addRow({on, off, segments});
    auto slider = base::make<ui::Slider>();
    slider->setValue(0.4);
    addRow({slider});
    auto timeSlider = base::make<ui::MediaTimeSlider>();
    timeSlider->setDuration(222);
    timeSlider->setValue(75);
    addRow({timeSlider});
    auto progress = base::make<ui::ProgressView>();
    progress->setProgress(0.65);
    addRow({progress});
    auto spinner = base::make<ui::ActivityIndicatorView>();
    spinner->startAnimating();
    auto pages = base::make<ui::PageControl>();
    pages->setNumberOfPages(5);
    pages->setCurrentPage(2);
    pages->setCurrentPageIndicatorTintColor(gfx::Color::label());
    pages->setPageIndicatorTintColor(gfx::Color::systemGray3());
    addRow({spinner, pages});
    auto field = base::make<ui::TextField>();
    field->setBorderStyle(ui::TextFieldBorderStyle::RoundedRect);
    field->setPlaceholder("A text field");
    addRow({field});

    auto toolbar = base::make<ui::Toolbar>();
    // One flexible item is listed twice, on either side of the title, so the spare width is shared
    // out between the two gaps.
    auto flexible = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace);
    toolbar->setItems(
        {std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Action), flexible,
         std::make_shared<ui::BarButtonItem>("Toolbar", ui::BarButtonItemStyle::Plain), flexible,
         std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Trash)});
    // A fixed height makes placeRows skip measuring a view that is alone in its row.
    addRow({toolbar}).height = ui::Toolbar::DefaultHeight;

    addCaption("STACK VIEW");
    std::vector<std::shared_ptr<View>> pieces;
    for (const char* word : {"Fill", "equally", "spaced"}) {
        auto piece = label(word, gfx::TextStyle::Callout);
        piece->setTextAlignment(gfx::TextAlignment::Center);
        piece->setBackgroundColor(gfx::Color::secondarySystemBackground());
        piece->setCornerRadius(6);
        piece->setClipsToBounds(true);
        pieces.push_back(piece);
    }
    // The stack sets the frames of its pieces; placeRows sees the stack alone. At a row width of
    // 358, two gaps of 8 leave 342, so each label is 114 wide.
    auto stack = base::make<ui::StackView>(std::move(pieces));
    stack->setAxis(ui::LayoutConstraintAxis::Horizontal);
    stack->setDistribution(ui::StackViewDistribution::FillEqually);
    stack->setSpacing(8);
    addRow({stack}).height = 32;

    addCaption("VISUAL EFFECT");
    // Bold stripes under a blur, so the blur shows what lies behind it.
    auto backdrop = base::make<View>();
    // The stripes reach x = 705, beyond a phone's width, and this clip cuts them at the backdrop's
    // rounded edge.
    backdrop->setClipsToBounds(true);
    backdrop->setCornerRadius(10);
    const gfx::Color stripes[] = {gfx::Color::systemRed(), gfx::Color::systemYellow(),
                                  gfx::Color::systemGreen(), gfx::Color::systemBlue(),
                                  gfx::Color::systemPurple()};
    backdrop->setBackgroundColor(gfx::Color::systemIndigo());
    // Stripes 15 wide start every 30 points, so the indigo background shows between them as a
    // further colour. Their height of 64 has to match the row height set below.
    for (int i = 0; i < 24; ++i) {
        auto stripe = base::make<View>(gfx::Rect{i * 30.0, 0, 15, 64});
        stripe->setBackgroundColor(stripes[i % 5]);
        backdrop->addSubview(stripe);
    }
    auto blur = base::make<ui::VisualEffectView>(
        ui::BlurEffect::effectWithStyle(ui::BlurEffectStyle::Light));
    // A fixed frame, centred vertically: 12 above, 40 of blur and 12 below make the row's 64. It
    // does not follow the row's width.
    blur->setFrame({{60, 12}, {220, 40}});
    blur->setCornerRadius(8);
    blur->setClipsToBounds(true);
    auto blurred = label("Blurred behind", gfx::TextStyle::Headline);
    blurred->setTextAlignment(gfx::TextAlignment::Center);
    blurred->setFrame({{0, 0}, {220, 40}});
    // Goes into the content view, not the effect view itself, which is where a visual effect view
    // expects its subviews. The label's frame is therefore relative to the blur.
    blur->contentView()->addSubview(blurred);
    // Added after the stripes so that it lies above them and has something to blur.
    backdrop->addSubview(blur);
    addRow({backdrop}).height = 64;

    addCaption("DATE PICKER");
    auto picker = base::make<ui::DatePicker>();
    picker->setDatePickerMode(ui::DatePickerMode::Date);
    // A fixed day keeps the picker independent of when the gallery runs. Noon UTC is still 15 June
    // in zones from UTC-12 to just short of UTC+12. If the text did not parse, the picker would
    // keep its own date.
    if (auto day = base::Date::fromISO8601("2026-06-15T12:00:00Z"))
        picker->setDate(*day);
    addRow({picker});

    addCaption("IMAGES AND COLOURS");
    auto sphere = base::make<ui::ImageView>(sphereImage());
    auto star = base::make<ui::ImageView>(starTemplate());
    star->setTintColor(gfx::Color::systemOrange());
    addRow({sphere, star});
    std::vector<std::shared_ptr<View>> swatches;
    for (const gfx::Color& colour :
         {gfx::Color::systemRed(), gfx::Color::systemOrange(), gfx::Color::systemYellow(),
          gfx::Color::systemGreen(), gfx::Color::systemTeal(), gfx::Color::systemBlue(),
          gfx::Color::systemPurple()}) {
        auto swatch = base::make<View>();
        swatch->setFrame({{0, 0}, {36, 36}});
        swatch->setBackgroundColor(colour);
        swatch->setCornerRadius(8);
        swatches.push_back(swatch);
    }
    addRow(std::move(swatches));
}

// Safe to run again at any time: frames are worked out afresh from the bounds and no row is
// changed.
void GalleryView::layoutSubviews() {
    placeRows(bounds().size.width, true);
}

// The proposed height is ignored and the width is returned as given, so the caller decides the
// width and the rows decide the height.
gfx::Size GalleryView::sizeThatFits(gfx::Size size) const {
    return {size.width, placeRows(size.width, false)};
}

// Walks the rows from the top with y as the running edge. It can be const because it changes the
// subviews' frames and not rows_. Only the left and right safe area insets count here. With none,
// a full width of 390 gives left = 16 and width = 358; a width too small for the margins gives 0,
// not a negative number.
double GalleryView::placeRows(double fullWidth, bool apply) const {
    gfx::EdgeInsets safe = safeAreaInsets();
    double left = safe.left + kMargin;
    double width = std::max(0.0, fullWidth - left - safe.right - kMargin);
    double y = 4;
    for (const Row& row : rows_) {
        // The row before has already added kRowGap, so 14 - 8 = 6 more makes the gap 14. The first
        // caption has no row before it and lands at 4 + 6 = 10.
        if (row.isCaption)
            y += kSectionGap - kRowGap;
        // A lone view gets the full width whatever width it asks for; only its height is measured,
        // unless the row fixes it.
        if (row.views.size() == 1) {
            const auto& v = row.views[0];
            double height =
                row.height > 0 ? row.height : v->sizeThatFits({width, kUnbounded}).height;
            if (apply)
                v->setFrame({{left, y}, {width, height}});
            y += height + kRowGap;
            continue;
        }
        double x = left;
        double height = row.height;
        // All views are measured before one is placed, because centring needs the height of the
        // tallest. Here row.height is a minimum, not a fixed value.
        std::vector<gfx::Size> sizes;
        for (const auto& v : row.views) {
            gfx::Size fit = v->sizeThatFits({width, kUnbounded});
            sizes.push_back(fit);
            height = std::max(height, fit.height);
        }
        for (size_t i = 0; apply && i < row.views.size(); ++i) {
            // A view gets its fitting width or what is left of the row. With the right edge at 374
            // and x at 300, a view asking for 100 gets 74; once x passes the edge the width is 0,
            // so nothing wraps or spills over.
            double w = std::min(sizes[i].width, std::max(0.0, left + width - x));
            // Centres each view in the row: a view 31 high in a row of 44 starts 6.5 lower than
            // the row.
            row.views[i]->setFrame({{x, y + (height - sizes[i].height) / 2}, {w, sizes[i].height}});
            x += w + row.spacing;
        }
        y += height + kRowGap;
    }
    // y already includes the last row's kRowGap, so the space at the bottom is 8 + 14 = 22.
    return y + kSectionGap;
}

}  // namespace uidemo
