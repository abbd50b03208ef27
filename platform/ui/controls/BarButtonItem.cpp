/*
 * Models a bar's button and builds the view that shows it. Setters store a value, in some cases
 * pass it straight to the view built last, and then notify observers through changed(). makeView()
 * returns the custom view or a new button showing an image, a system glyph or a title, and the
 * button's taps come back to performAction(). System items are either localized words or glyphs
 * drawn in code, and systemItemTitle() decides which.
 */
#include "ui/controls/BarButtonItem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "gfx/Font.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"
#include "ui/controls/Button.h"
#include "ui/views/View.h"

namespace ui {

namespace {

std::string toolkitString(const char* text) {
    return base::localizedString(text, "Toolkit", text);
}

// Glyphs are drawn on a 24-point square with strokes of this width.
constexpr double kGlyphSize = 24;
constexpr double kStroke = 1.8;

// The path stays open. Outlines that should close repeat their first point, and filled shapes call
// close() afterwards. An empty list gives an empty path.
gfx::Path polyline(std::initializer_list<gfx::Point> points) {
    gfx::Path path;
    bool first = true;
    for (gfx::Point p : points) {
        if (first)
            path.moveTo(p);
        else
            path.lineTo(p);
        first = false;
    }
    return path;
}

// The stroke reaches 0.9 points to each side of the path, so coordinates need that margin within
// the 24-point square: a line at 21 covers up to 21.9.
void strokeGlyph(gfx::Context& c, const gfx::Path& path) {
    gfx::StrokeStyle style;
    style.lineWidth = kStroke;
    style.lineCap = gfx::LineCap::Round;
    style.lineJoin = gfx::LineJoin::Round;
    c.strokePath(path, style);
}

// An arrow head at `tip` pointing along `angle` (radians, screen orientation).
gfx::Path arrowHead(gfx::Point tip, double angle, double length = 5) {
    // Each barb runs back from the tip, 45 degrees off the direction. For the tip (12, 2.5),
    // pointing up with length 4.5, the barbs end near (15.18, 5.68) and (8.82, 5.68), as 4.5 * cos
    // 45° is about 3.18.
    double spread = std::numbers::pi / 4;
    gfx::Point a{tip.x - length * std::cos(angle - spread),
                 tip.y - length * std::sin(angle - spread)};
    gfx::Point b{tip.x - length * std::cos(angle + spread),
                 tip.y - length * std::sin(angle + spread)};
    return polyline({a, tip, b});
}

// Black is only a placeholder: systemItemImage() marks the result as a template, so its coverage
// counts and the tint supplies the colour.
void drawGlyph(BarButtonSystemItem item, gfx::Context& c) {
    c.setFillColor(gfx::Color::black());
    c.setStrokeColor(gfx::Color::black());
    switch (item) {
        case BarButtonSystemItem::Add:
            strokeGlyph(c, polyline({{12, 4}, {12, 20}}));
            strokeGlyph(c, polyline({{4, 12}, {20, 12}}));
            break;
        case BarButtonSystemItem::Action: {
            // A tray with an arrow leaving it upwards.
            strokeGlyph(c, polyline({{9, 9}, {6, 9}, {6, 21}, {18, 21}, {18, 9}, {15, 9}}));
            strokeGlyph(c, polyline({{12, 2.5}, {12, 14}}));
            // Screen y grows downwards, so an angle of minus a quarter turn of pi / 2 points up.
            // The tip matches the upper end of the shaft.
            strokeGlyph(c, arrowHead({12, 2.5}, -std::numbers::pi / 2, 4.5));
            break;
        }
        case BarButtonSystemItem::Compose: {
            strokeGlyph(c, polyline({{12, 5}, {4, 5}, {4, 20}, {19, 20}, {19, 12}}));
            strokeGlyph(
                c, polyline({{10, 14}, {11, 11}, {19.5, 2.5}, {21.5, 4.5}, {13, 13}, {10, 14}}));
            break;
        }
        case BarButtonSystemItem::Reply: {
            gfx::Path path;
            path.moveTo({20, 19});
            path.curveTo({19, 12}, {15, 10}, {9, 10});
            strokeGlyph(c, path);
            strokeGlyph(c, polyline({{9, 5}, {3.5, 10}, {9, 15}}));
            break;
        }
        case BarButtonSystemItem::Organize: {
            // A folder.
            strokeGlyph(
                c, polyline({{3, 7}, {3, 19}, {21, 19}, {21, 8}, {11, 8}, {9, 5}, {3, 5}, {3, 7}}));
            break;
        }
        case BarButtonSystemItem::Bookmarks: {
            // An open book.
            strokeGlyph(c, polyline({{12, 6}, {12, 20}}));
            strokeGlyph(c,
                        polyline({{12, 6}, {3, 4}, {3, 18}, {12, 20}, {21, 18}, {21, 4}, {12, 6}}));
            break;
        }
        case BarButtonSystemItem::Search: {
            // The circle has its centre at (9.5, 9.5) and radius 6, so its rim crosses the
            // diagonal near (13.74, 13.74). The handle starting at (14, 14) therefore joins it
            // within the stroke width.
            gfx::Path lens = gfx::Path::oval({3.5, 3.5, 12, 12});
            strokeGlyph(c, lens);
            strokeGlyph(c, polyline({{14, 14}, {20.5, 20.5}}));
            break;
        }
        case BarButtonSystemItem::Refresh: {
            gfx::Path arc;
            // The arc starts at the top of the circle, at (12, 13 - 7.5) = (12, 5.5), which is
            // also the arrow's tip; move one and the other has to follow.
            arc.addArc({12, 13}, 7.5, -std::numbers::pi / 2, std::numbers::pi * 1.3, false);
            strokeGlyph(c, arc);
            strokeGlyph(c, arrowHead({12, 5.5}, 0, 4.5));
            break;
        }
        case BarButtonSystemItem::Stop:
            strokeGlyph(c, polyline({{5, 5}, {19, 19}}));
            strokeGlyph(c, polyline({{19, 5}, {5, 19}}));
            break;
        case BarButtonSystemItem::Camera: {
            gfx::Path body = gfx::Path::roundedRect({2, 7, 20, 13}, 2.5);
            strokeGlyph(c, body);
            strokeGlyph(c, gfx::Path::oval({8, 9.5, 8, 8}));
            strokeGlyph(c, polyline({{8, 7}, {9.5, 4.5}, {14.5, 4.5}, {16, 7}}));
            break;
        }
        case BarButtonSystemItem::Trash: {
            strokeGlyph(c, polyline({{3.5, 6}, {20.5, 6}}));
            strokeGlyph(c, polyline({{9, 6}, {9, 3.5}, {15, 3.5}, {15, 6}}));
            strokeGlyph(c, polyline({{5.5, 6}, {7, 21}, {17, 21}, {18.5, 6}}));
            strokeGlyph(c, polyline({{10, 10}, {10, 17}}));
            strokeGlyph(c, polyline({{14, 10}, {14, 17}}));
            break;
        }
        case BarButtonSystemItem::Play: {
            gfx::Path p = polyline({{7, 4}, {20, 12}, {7, 20}});
            p.close();
            c.fillPath(p);
            break;
        }
        case BarButtonSystemItem::Pause:
            c.fillRect({6, 4, 4, 16});
            c.fillRect({14, 4, 4, 16});
            break;
        case BarButtonSystemItem::Rewind: {
            // The tip of the second triangle, at (12, 12), touches the upright edge of the first.
            // FastForward is the mirror image about x = 12.
            gfx::Path a = polyline({{12, 5}, {2, 12}, {12, 19}});
            a.close();
            gfx::Path b = polyline({{22, 5}, {12, 12}, {22, 19}});
            b.close();
            c.fillPath(a);
            c.fillPath(b);
            break;
        }
        case BarButtonSystemItem::FastForward: {
            gfx::Path a = polyline({{2, 5}, {12, 12}, {2, 19}});
            a.close();
            gfx::Path b = polyline({{12, 5}, {22, 12}, {12, 19}});
            b.close();
            c.fillPath(a);
            c.fillPath(b);
            break;
        }
        // Items without a case draw nothing, so their image comes out fully transparent.
        default:
            break;
    }
}

}  // namespace

BarButtonItem::BarButtonItem(std::optional<std::string> title,
                             BarButtonItemStyle style,
                             Action action)
    : title_(std::move(title)), style_(style), action_(std::move(action)) {}

BarButtonItem::BarButtonItem(std::shared_ptr<gfx::Image> image,
                             BarButtonItemStyle style,
                             Action action)
    : image_(std::move(image)), style_(style), action_(std::move(action)) {}

// The title stays empty for glyph items and spaces. For a glyph item that leaves the button
// without a spoken label unless accessibilityLabel_ is set.
BarButtonItem::BarButtonItem(BarButtonSystemItem systemItem, Action action)
    : systemItem_(systemItem), action_(std::move(action)) {
    title_ = systemItemTitle(systemItem);
    if (systemItem == BarButtonSystemItem::Done)
        style_ = BarButtonItemStyle::Done;
    if (systemItem == BarButtonSystemItem::FixedSpace)
        width_ = 8;
}

BarButtonItem::BarButtonItem(std::shared_ptr<View> customView)
    : customView_(std::move(customView)) {}

// No value means the item is not shown as a word. systemItemImage() relies on this, so adding a
// case here also stops that item from getting a glyph.
std::optional<std::string> BarButtonItem::systemItemTitle(BarButtonSystemItem item) {
    switch (item) {
        case BarButtonSystemItem::Done:
            return toolkitString("Done");
        case BarButtonSystemItem::Cancel:
            return toolkitString("Cancel");
        case BarButtonSystemItem::Edit:
            return toolkitString("Edit");
        case BarButtonSystemItem::Save:
            return toolkitString("Save");
        case BarButtonSystemItem::Undo:
            return toolkitString("Undo");
        case BarButtonSystemItem::Redo:
            return toolkitString("Redo");
        default:
            return std::nullopt;
    }
}

// Null for word items and spaces. The scale is the pixel density to render at; the size in points
// stays 24 by 24.
std::shared_ptr<gfx::Image> BarButtonItem::systemItemImage(BarButtonSystemItem item, double scale) {
    if (systemItemTitle(item) || item == BarButtonSystemItem::FlexibleSpace ||
        item == BarButtonSystemItem::FixedSpace) {
        return nullptr;
    }
    auto image = gfx::ImageContext::render({kGlyphSize, kGlyphSize}, scale, false,
                                           [item](gfx::Context& c) { drawGlyph(item, c); });
    return image->withRenderingMode(gfx::ImageRenderingMode::AlwaysTemplate);
}

// An equal title returns early and notifies no one. setImage(), setTintColor() and
// setAccessibilityLabel() make no such comparison and notify on each call.
void BarButtonItem::setTitle(std::optional<std::string> title) {
    if (title == title_)
        return;
    title_ = std::move(title);
    changed();
}

void BarButtonItem::setImage(std::shared_ptr<gfx::Image> image) {
    image_ = std::move(image);
    changed();
}

void BarButtonItem::setStyle(BarButtonItemStyle style) {
    if (style == style_)
        return;
    style_ = style;
    changed();
}

void BarButtonItem::setEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    // view_ is weak, so a view that is gone is simply skipped. A custom view is updated only if it
    // is a Control, but observers hear of the change either way.
    if (auto view = view_.lock()) {
        if (auto control = std::dynamic_pointer_cast<Control>(view))
            control->setEnabled(enabled);
    }
    changed();
}

void BarButtonItem::setDisabledTitleColor(std::optional<gfx::Color> color) {
    if (color == disabledTitleColor_)
        return;
    disabledTitleColor_ = color;
    // The cast of a null pointer gives null, so a missing view and one that is not a Button are
    // both passed over.
    if (auto button = std::dynamic_pointer_cast<Button>(view_.lock()))
        button->setTitleColor(color, ControlStateDisabled);
    changed();
}

void BarButtonItem::setTintColor(std::optional<gfx::Color> color) {
    tintColor_ = color;
    if (auto view = view_.lock())
        view->setTintColor(color);
    changed();
}

// A width of 0 or less means the natural width; see makeView().
void BarButtonItem::setWidth(double width) {
    if (width == width_)
        return;
    width_ = width;
    changed();
}

// view_ is left as it is until the next makeView(), so putting the new view on screen is up to the
// observers.
void BarButtonItem::setCustomView(std::shared_ptr<View> view) {
    if (view == customView_)
        return;
    customView_ = std::move(view);
    changed();
}

void BarButtonItem::setAccessibilityLabel(std::optional<std::string> label) {
    accessibilityLabel_ = std::move(label);
    changed();
}

// Does nothing when the item is disabled or has no action.
void BarButtonItem::performAction() {
    if (!enabled_ || !action_)
        return;
    // Keep the item and the action alive while it runs (it may replace itself).
    auto keep = weak_from_this().lock();
    // Copied because assigning action_ during the call would otherwise destroy the function being
    // run. Locking a weak pointer, unlike shared_from_this(), does not throw when no shared_ptr
    // owns the item.
    Action action = action_;
    action(*this);
}

// The returned id is what removeChangeObserver() needs, since std::function objects cannot be
// compared with each other.
int BarButtonItem::addChangeObserver(std::function<void()> handler) {
    int id = nextObserverId_++;
    observers_.emplace_back(id, std::move(handler));
    return id;
}

void BarButtonItem::removeChangeObserver(int id) {
    std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

void BarButtonItem::changed() {
    // The copy lets handlers add or remove observers while the loop runs; such changes apply from
    // the next notification.
    auto observers = observers_;
    for (const auto& [id, handler] : observers) {
        if (handler)
            handler();
    }
}

// Gives null for a space, and the same object each time for a custom view, which skips the styling
// below. Otherwise each call builds a new button, and view_ follows only the latest, so later
// setters do not reach earlier ones.
std::shared_ptr<View> BarButtonItem::makeView(double scale) {
    if (isSpace())
        return nullptr;
    if (customView_) {
        view_ = customView_;
        return customView_;
    }
    auto button = Button::buttonWithType(ButtonType::System);
    bool done = style_ == BarButtonItemStyle::Done;
    button->titleLabel()->setFont(
        gfx::Font::systemFont(17, done ? gfx::FontWeight::Semibold : gfx::FontWeight::Regular));
    // An image set on the item comes before the system glyph, and the title is used only when
    // there is neither.
    std::shared_ptr<gfx::Image> image = image_;
    if (!image && systemItem_)
        image = systemItemImage(*systemItem_, scale);
    if (image) {
        button->setImage(image, ControlStateNormal);
    } else {
        button->setTitle(title_, ControlStateNormal);
    }
    if (tintColor_)
        button->setTintColor(tintColor_);
    if (disabledTitleColor_)
        button->setTitleColor(disabledTitleColor_, ControlStateDisabled);
    button->setEnabled(enabled_);
    // An explicit label wins. A button showing an image falls back to the title, which would
    // otherwise appear nowhere.
    if (accessibilityLabel_)
        button->setAccessibilityLabel(accessibilityLabel_);
    else if (image && title_)
        button->setAccessibilityLabel(title_);
    // The weak block keeps the button from owning the item, as a strong capture would let a button
    // still on screen prolong the item's life.
    button->addTarget(
        base::weakBlock(this, [](const auto& item, Control&) { item->performAction(); }),
        ControlEventTouchUpInside);
    // Measured after the content and font are set, since the natural width depends on them.
    button->sizeToFit();
    gfx::Rect frame = button->frame();
    // A 24-point-wide image button is widened to 30, while a title button of 24 stays at 24. An
    // explicit width of 50 gives 50 in both cases. The height is fixed at 44.
    double width = width_ > 0 ? width_ : std::max(frame.width(), image ? 30.0 : 0.0);
    button->setFrame({frame.origin, {width, 44}});
    // Stored before didMakeView(), so a setter called from there already reaches this button.
    view_ = button;
    didMakeView(*button);
    return button;
}

}  // namespace ui
