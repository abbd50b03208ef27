/*
 * Draws a tappable button from a title, an image and a background, each stored per control state.
 * Setters, state changes and tint changes all end in updateContent, which resolves the values for
 * the current state, pushes title and image into two subviews and requests layout and display.
 * Layout then splits the content rect between the subviews, while draw paints the background and
 * the glyphs of the close and add types directly. The last intrinsic size is remembered so that
 * the layout system is told when content changes it. Nothing reaches the subviews before didCreate
 * has made them.
 */
#include "ui/controls/Button.h"

#include <algorithm>
#include <cmath>

#include "base/Make.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"

namespace ui {

namespace {

// Padding above and below a title when the content insets are zero.
constexpr double kTitlePadding = 6;
// Both the intrinsic side length and the largest diameter the glyph is drawn at; larger bounds
// leave the glyph centred at this size.
constexpr double kCloseSize = 30;
constexpr double kContactAddSize = 22;
// How much of the tint a highlighted system button keeps.
constexpr double kHighlightedAlpha = 0.2;

// Rounds up to whole points, with a small allowance for floating-point noise: 44.0000000001 gives
// 44 rather than 45, while 44.2 still gives 45.
gfx::Size ceilSize(gfx::Size s) {
    return {std::ceil(s.width - 1e-9), std::ceil(s.height - 1e-9)};
}

}  // namespace

Button::Button(ButtonType type) : type_(type) {
    setOpaque(false);
    setIsAccessibilityElement(true);
}

// Creates the subviews and then applies whatever the setters stored earlier. Until this runs
// titleLabel_ is null, and updateContent, hasTitle and imageSize all check for missing subviews.
void Button::didCreate() {
    Control::didCreate();
    titleLabel_ = base::make<Label>();
    titleLabel_->setFont(gfx::Font::systemFont(15));
    titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
    // The button itself is the accessibility element and reports the title as its label, so the
    // inner label must not be announced a second time.
    titleLabel_->setIsAccessibilityElement(false);
    titleLabel_->setHidden(true);
    imageView_ = base::make<ImageView>();
    imageView_->setContentMode(ViewContentMode::Center);
    imageView_->setHidden(true);
    addSubview(imageView_);
    addSubview(titleLabel_);
    updateContent();
}

std::shared_ptr<Button> Button::buttonWithType(ButtonType type) {
    return base::make<Button>(type);
}

// An attributed title wins over a plain one even through fallback: one set for the normal state
// hides a plain title set just for the highlighted state. updateContent follows the same order.
std::optional<std::string> Button::dumpText() const {
    if (auto attributed = currentAttributedTitle())
        return attributed->string();
    return currentTitle();
}

// --- Per-state content --------------------------------------------------------------------

template <class T>
const T* Button::lookup(const PerState<T>& values, ControlState state) {
    // Falls back from the exact state to selected, then to normal. Selected plus highlighted with
    // no entry of its own takes the selected value; highlighted alone goes straight to normal. The
    // pointer is into the map, so it must be used before the map changes.
    auto it = values.find(state);
    if (it != values.end())
        return &it->second;
    if ((state & ControlStateSelected) && state != ControlStateSelected) {
        it = values.find(ControlStateSelected);
        if (it != values.end())
            return &it->second;
    }
    it = values.find(ControlStateNormal);
    return it != values.end() ? &it->second : nullptr;
}

// Passing no title removes the entry, so the state falls back again. An empty string is kept as a
// value: it stops the fallback and leaves the label hidden in that state.
void Button::setTitle(std::optional<std::string> title, ControlState state) {
    if (title) {
        titles_[state] = std::move(*title);
    } else {
        titles_.erase(state);
    }
    updateContent();
}

// Answers just what was set for this exact state, without the fallback that currentTitle applies.
std::optional<std::string> Button::titleForState(ControlState state) const {
    auto it = titles_.find(state);
    if (it == titles_.end())
        return std::nullopt;
    return it->second;
}

void Button::setAttributedTitle(std::optional<base::AttributedString> title, ControlState state) {
    if (title) {
        attributedTitles_[state] = std::move(*title);
    } else {
        attributedTitles_.erase(state);
    }
    updateContent();
}

std::optional<base::AttributedString> Button::attributedTitleForState(ControlState state) const {
    auto it = attributedTitles_.find(state);
    if (it == attributedTitles_.end())
        return std::nullopt;
    return it->second;
}

void Button::setTitleColor(std::optional<gfx::Color> color, ControlState state) {
    if (color) {
        titleColors_[state] = *color;
    } else {
        titleColors_.erase(state);
    }
    updateContent();
}

// The colour a type gives a state by itself, or nothing when the state should use the fallback of
// titleColorForState. Disabled is tested first, so a button both disabled and highlighted gets the
// disabled colour undimmed.
std::optional<gfx::Color> Button::defaultTitleColor(ControlState state) const {
    switch (type_) {
        case ButtonType::System:
        case ButtonType::Close:
        case ButtonType::ContactAdd:
            if (state & ControlStateDisabled)
                return gfx::Color::tertiaryLabel();
            if (state & ControlStateHighlighted) {
                // Dims whatever the state shows without the highlight, including a colour set by
                // the owner: with green set for selected, selected plus highlighted gives green at
                // 0.2 alpha. The mutual recursion ends because the highlighted bit is gone in the
                // inner call.
                return titleColorForState(state & ~ControlStateHighlighted)
                    .multipliedAlpha(kHighlightedAlpha);
            }
            if (state == ControlStateNormal)
                return tintColor();
            return std::nullopt;
        case ButtonType::Custom:
            if (state == ControlStateNormal)
                return gfx::Color::white();
            return std::nullopt;
    }
    return std::nullopt;
}

gfx::Color Button::titleColorForState(ControlState state) const {
    auto exact = titleColors_.find(state);
    if (exact != titleColors_.end())
        return exact->second;
    if (state != ControlStateNormal) {
        // The type's default comes before the fallback to other states. A system button with red
        // set for normal therefore still turns to the tertiary label colour when disabled, whereas
        // a custom button, having no default there, stays red.
        if (auto d = defaultTitleColor(state))
            return *d;
    }
    if (const gfx::Color* c = lookup(titleColors_, state))
        return *c;
    // Reached when neither the state nor its fallbacks have a colour. Each button type has a
    // default for the normal state, so the dereference finds a value; a new type must supply one
    // too.
    return *defaultTitleColor(ControlStateNormal);
}

void Button::setImage(std::shared_ptr<gfx::Image> image, ControlState state) {
    if (image) {
        images_[state] = std::move(image);
    } else {
        images_.erase(state);
    }
    updateContent();
}

std::shared_ptr<gfx::Image> Button::imageForState(ControlState state) const {
    auto it = images_.find(state);
    return it != images_.end() ? it->second : nullptr;
}

void Button::setBackgroundImage(std::shared_ptr<gfx::Image> image, ControlState state) {
    if (image) {
        backgroundImages_[state] = std::move(image);
    } else {
        backgroundImages_.erase(state);
    }
    updateContent();
    setNeedsDisplay();
}

std::shared_ptr<gfx::Image> Button::backgroundImageForState(ControlState state) const {
    auto it = backgroundImages_.find(state);
    return it != backgroundImages_.end() ? it->second : nullptr;
}

std::optional<std::string> Button::currentTitle() const {
    if (const std::string* t = lookup(titles_, state()))
        return *t;
    return std::nullopt;
}

std::optional<base::AttributedString> Button::currentAttributedTitle() const {
    if (const base::AttributedString* t = lookup(attributedTitles_, state()))
        return *t;
    return std::nullopt;
}

gfx::Color Button::currentTitleColor() const {
    return titleColorForState(state());
}

std::shared_ptr<gfx::Image> Button::currentImage() const {
    if (const auto* image = lookup(images_, state()))
        return *image;
    return nullptr;
}

std::shared_ptr<gfx::Image> Button::currentBackgroundImage() const {
    if (const auto* image = lookup(backgroundImages_, state()))
        return *image;
    return nullptr;
}

// The image a custom button shows for its state: darkened while highlighted
// unless it has an image of its own for that.
std::shared_ptr<gfx::Image> Button::adjustedImage(const std::shared_ptr<gfx::Image>& image,
                                                  bool forBackground) const {
    // Just custom buttons darken their images. System buttons show a highlight through the dimmed
    // tint that updateContent passes to the image view.
    if (!image || type_ != ButtonType::Custom || !isHighlighted() ||
        !adjustsImageWhenHighlighted_) {
        return image;
    }
    const auto& own = forBackground ? backgroundImages_ : images_;
    // Checks the exact state, not the fallback: an image set for selected alone is still darkened
    // while selected and highlighted.
    if (own.count(state()))
        return image;
    // The cache is keyed by address, which a new image can reuse after the old one is freed.
    // Comparing the weak reference with the image rejects such a stale entry.
    auto it = dimmed_.find(image.get());
    if (it != dimmed_.end() && it->second.first.lock() == image)
        return it->second.second;
    // A miss is the moment to drop entries whose source image is gone, which keeps the cache from
    // growing as images are replaced.
    std::erase_if(dimmed_, [](const auto& entry) { return entry.second.first.expired(); });
    auto dim =
        gfx::ImageContext::render(image->size(), image->scale(), false, [&](gfx::Context& c) {
            gfx::Rect r{{0, 0}, image->size()};
            c.drawImage(*image, r);
            // Source-atop lays the 30% black just over pixels the image already covers, so white
            // becomes 0.7 grey and transparent areas stay transparent instead of turning into a
            // dark rectangle.
            c.setBlendMode(gfx::BlendMode::SourceAtop);
            c.setFillColor(gfx::Color::fromWhite(0, 0.3));
            c.fillRect(r);
        });
    // The rendered copy needs the cap insets again; otherwise a stretched background would distort
    // its corners while highlighted.
    if (image->isResizable())
        dim = dim->resizable(image->capInsets(), image->resizingMode());
    dimmed_[image.get()] = {image, dim};
    return dim;
}

// Resolves every state-dependent value again and may be called at any time. Since it reads state()
// afresh, callers need not say what changed.
void Button::updateContent() {
    if (!titleLabel_)
        return;
    gfx::Color color = currentTitleColor();
    if (auto attributed = currentAttributedTitle()) {
        titleLabel_->setAttributedText(*attributed);
        titleLabel_->setHidden(attributed->length() == 0);
    } else {
        auto title = currentTitle();
        titleLabel_->setText(title.value_or(""));
        titleLabel_->setHidden(!title || title->empty());
    }
    titleLabel_->setTextColor(color);

    auto image = currentImage();
    // Template rendering is applied just to images that leave the mode open; one that asks for a
    // particular mode keeps it.
    if (image && type_ == ButtonType::System &&
        image->renderingMode() == gfx::ImageRenderingMode::Automatic) {
        image = image->withRenderingMode(gfx::ImageRenderingMode::AlwaysTemplate);
    }
    imageView_->setImage(adjustedImage(image, false));
    imageView_->setHidden(image == nullptr);
    // The image takes the title's colour, so both dim together on highlight and grey out together
    // when disabled. Alpha stays 1 here, as halving it would fade the image twice.
    if (type_ == ButtonType::System) {
        imageView_->setTintColor(color);
        imageView_->setAlpha(1);
    } else {
        imageView_->setTintColor(std::nullopt);
        imageView_->setAlpha(!isEnabled() && adjustsImageWhenDisabled_ ? 0.5 : 1);
    }
    setNeedsLayout();
    // The background and the type glyphs are painted in draw rather than held in subviews, so a
    // state change needs a redraw as well as a layout.
    setNeedsDisplay();
    // Invalidates just on a real change, so that a highlight which alters colours alone does not
    // make the surrounding layout run again.
    if (intrinsicContentSize() != lastIntrinsicSize_) {
        lastIntrinsicSize_ = intrinsicContentSize();
        invalidateIntrinsicContentSize();
    }
}

void Button::stateDidChange() {
    updateContent();
}

// Default title colours of the non-custom types derive from the tint, and so does the add glyph,
// which is repainted through the display request in updateContent.
void Button::tintColorDidChange() {
    updateContent();
}

void Button::setAdjustsImageWhenHighlighted(bool adjusts) {
    adjustsImageWhenHighlighted_ = adjusts;
    updateContent();
}

void Button::setAdjustsImageWhenDisabled(bool adjusts) {
    adjustsImageWhenDisabled_ = adjusts;
    updateContent();
}

// --- Geometry -------------------------------------------------------------------------------

void Button::setContentEdgeInsets(const gfx::EdgeInsets& insets) {
    if (insets == contentEdgeInsets_)
        return;
    contentEdgeInsets_ = insets;
    setNeedsLayout();
    // Recorded before invalidating, so the next layoutSubviews does not see the same change as new
    // and invalidate again.
    lastIntrinsicSize_ = intrinsicContentSize();
    invalidateIntrinsicContentSize();
}

void Button::setTitleEdgeInsets(const gfx::EdgeInsets& insets) {
    titleEdgeInsets_ = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const gfx::EdgeInsets& insets) {
    imageEdgeInsets_ = insets;
    setNeedsLayout();
}

bool Button::hasTitle() const {
    return titleLabel_ && !titleLabel_->text().empty();
}

// Reads the image view, not the per-state map, so sizes follow what updateContent last applied.
gfx::Size Button::imageSize() const {
    auto image = imageView_ ? imageView_->image() : nullptr;
    return image ? image->size() : gfx::Size{0, 0};
}

gfx::Size Button::titleSize(double maxWidth) const {
    if (!hasTitle())
        return {0, 0};
    return titleLabel_->sizeThatFits({maxWidth, 0});
}

// Natural size before the content insets. A 20 by 20 image beside a 40 by 18 title gives 60 by 30:
// the title's 18 plus 6 above and below exceeds the image's 20. With any content inset set, that
// padding goes and the height is 20. Title and image insets do not count; they just shift the
// parts during layout.
gfx::Size Button::contentSize() const {
    gfx::Size image = imageSize();
    gfx::Size title = titleSize(0);
    gfx::Size s{image.width + title.width, std::max(image.height, title.height)};
    if (hasTitle() && contentEdgeInsets_ == gfx::EdgeInsets::zero()) {
        s.height = std::max(s.height, title.height + 2 * kTitlePadding);
    }
    return s;
}

gfx::Size Button::intrinsicContentSize() const {
    // These two types have a fixed size, whatever title, image or insets are set.
    if (type_ == ButtonType::Close)
        return {kCloseSize, kCloseSize};
    if (type_ == ButtonType::ContactAdd)
        return {kContactAddSize, kContactAddSize};
    gfx::Size content = contentSize();
    auto background = currentBackgroundImage();
    gfx::Size s{content.width + contentEdgeInsets_.horizontal(),
                content.height + contentEdgeInsets_.vertical()};
    // A background that cannot stretch sets a minimum size; a resizable one adapts to the content
    // and sets none.
    if (background && !background->isResizable()) {
        s.width = std::max(s.width, background->size().width);
        s.height = std::max(s.height, background->size().height);
    }
    return ceilSize(s);
}

gfx::Size Button::sizeThatFits(gfx::Size) const {
    return intrinsicContentSize();
}

gfx::Rect Button::backgroundRectForBounds(const gfx::Rect& bounds) const {
    return bounds;
}

gfx::Rect Button::contentRectForBounds(const gfx::Rect& bounds) const {
    return bounds.insetBy(contentEdgeInsets_);
}

namespace {

// Places the image and the title side by side inside `region` by the control's
// alignment; answers the rect of one of them.
gfx::Rect placePart(const gfx::Rect& region,
                    gfx::Size image,
                    gfx::Size title,
                    bool wantImage,
                    bool imageTrailing,
                    ControlContentHorizontalAlignment h,
                    ControlContentVerticalAlignment v) {
    double available = std::max(0.0, region.width());
    // The image takes its width first and the title gets the rest: in a region 100 wide, a 20 wide
    // image leaves a 100 wide title 80, which the label truncates.
    double iw = std::min(image.width, available);
    double tw = std::min(title.width, std::max(0.0, available - iw));
    // Fill widens the title alone. The two then span the whole region, so x0 stays at the left
    // edge.
    if (h == ControlContentHorizontalAlignment::Fill)
        tw = std::max(0.0, available - iw);
    double total = iw + tw;
    double x0 = region.minX();
    switch (h) {
        case ControlContentHorizontalAlignment::Right:
            x0 = region.maxX() - total;
            break;
        case ControlContentHorizontalAlignment::Center:
            // For a region from 0 to 100, an image of 20 and a title of 60, the pair starts at 10:
            // the image at 10 and the title at 30, or with imageTrailing the title at 10 and the
            // image at 70.
            x0 = region.midX() - total / 2;
            break;
        default:
            break;
    }
    double x, w, h0;
    if (wantImage) {
        x = imageTrailing ? x0 + tw : x0;
        w = iw;
        h0 = image.height;
    } else {
        x = imageTrailing ? x0 : x0 + iw;
        w = tw;
        h0 = title.height;
    }
    // Limits the height before aligning, so that a part taller than the region is not centred or
    // bottom-aligned beyond its edges.
    h0 = std::min(h0, std::max(0.0, region.height()));
    double y = region.minY();
    switch (v) {
        case ControlContentVerticalAlignment::Center:
            y = region.midY() - h0 / 2;
            break;
        case ControlContentVerticalAlignment::Bottom:
            y = region.maxY() - h0;
            break;
        case ControlContentVerticalAlignment::Fill:
            h0 = std::max(0.0, region.height());
            break;
        case ControlContentVerticalAlignment::Top:
            break;
    }
    return {x, y, w, h0};
}

}  // namespace

gfx::Rect Button::titleRectForContentRect(const gfx::Rect& contentRect) const {
    gfx::Rect region = contentRect.insetBy(titleEdgeInsets_);
    gfx::Size image = imageSize();
    // The lower bound of 1 keeps a title with no room left from being measured with 0, the value
    // contentSize passes when it has no width limit to give.
    gfx::Size title = titleSize(std::max(1.0, region.width() - image.width));
    bool rtl = effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft;
    return placePart(region, image, title, false, rtl, effectiveContentHorizontalAlignment(),
                     contentVerticalAlignment());
}

// Each part is placed as if both shared its own region, so its insets move it without moving the
// other. Under centre alignment a left inset of 8 shifts the part by 4, because the middle of the
// region moves by half the inset.
gfx::Rect Button::imageRectForContentRect(const gfx::Rect& contentRect) const {
    gfx::Rect region = contentRect.insetBy(imageEdgeInsets_);
    gfx::Size image = imageSize();
    // Measures the title within the title's insets, not the image's, so that this method and
    // titleRectForContentRect work from the same title size.
    gfx::Size title =
        titleSize(std::max(1.0, contentRect.insetBy(titleEdgeInsets_).width() - image.width));
    bool rtl = effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft;
    return placePart(region, image, title, true, rtl, effectiveContentHorizontalAlignment(),
                     contentVerticalAlignment());
}

void Button::layoutSubviews() {
    Control::layoutSubviews();
    gfx::Rect content = contentRectForBounds(bounds());
    imageView_->setFrame(imageRectForContentRect(content));
    titleLabel_->setFrame(titleRectForContentRect(content));
    // The title label's font may have changed under us.
    gfx::Size size = intrinsicContentSize();
    // The comparison also ends the cycle: invalidating can lead to another layout pass, which then
    // finds the size unchanged and stops.
    if (size != lastIntrinsicSize_) {
        lastIntrinsicSize_ = size;
        invalidateIntrinsicContentSize();
    }
}

// --- Drawing --------------------------------------------------------------------------------

void Button::draw(gfx::Context& context, const gfx::Rect&) {
    if (auto background = adjustedImage(currentBackgroundImage(), true)) {
        context.drawImage(*background, backgroundRectForBounds(bounds()));
    }
    if (type_ == ButtonType::Close)
        drawCloseGlyph(context);
    if (type_ == ButtonType::ContactAdd)
        drawContactAddGlyph(context);
}

void Button::drawContactAddGlyph(gfx::Context& context) {
    gfx::Rect b = bounds();
    double d = std::min({b.width(), b.height(), kContactAddSize});
    // Inset by half the 1.5 stroke width, so the outer edge of the ring stays within d. At the
    // full 22 points the ellipse is 20.5 wide.
    gfx::Rect circle{b.midX() - d / 2 + 0.75, b.midY() - d / 2 + 0.75, d - 1.5, d - 1.5};
    gfx::Color color = isEnabled() ? tintColor() : gfx::Color::tertiaryLabel();
    if (isHighlighted())
        color = color.multipliedAlpha(kHighlightedAlpha);
    gfx::StrokeStyle style;
    style.lineWidth = 1.5;
    style.lineCap = gfx::LineCap::Round;
    context.save();
    context.setStrokeColor(color);
    context.setStrokeStyle(style);
    context.strokeEllipse(circle);
    double arm = d * 0.25;
    gfx::Path plus;
    plus.moveTo({circle.midX() - arm, circle.midY()});
    plus.lineTo({circle.midX() + arm, circle.midY()});
    plus.moveTo({circle.midX(), circle.midY() - arm});
    plus.lineTo({circle.midX(), circle.midY() + arm});
    context.strokePath(plus, style);
    context.restore();
}

void Button::drawCloseGlyph(gfx::Context& context) {
    gfx::Rect b = bounds();
    double d = std::min({b.width(), b.height(), kCloseSize});
    gfx::Rect circle{b.midX() - d / 2, b.midY() - d / 2, d, d};
    context.save();
    // Set before anything is painted, so disc and cross fade together, and multiplied so that an
    // alpha already on the context is kept. The restore at the end undoes it.
    if (isHighlighted())
        context.setAlpha(context.alpha() * 0.5);
    context.setFillColor(gfx::Color::tertiarySystemFill());
    context.fillEllipse(circle);
    double arm = d * 0.18;
    gfx::Path cross;
    cross.moveTo({circle.midX() - arm, circle.midY() - arm});
    cross.lineTo({circle.midX() + arm, circle.midY() + arm});
    cross.moveTo({circle.midX() + arm, circle.midY() - arm});
    cross.lineTo({circle.midX() - arm, circle.midY() + arm});
    gfx::StrokeStyle style;
    // The stroke scales with the disc, 2.5 at the full 30 points, and stays at 1.5 once the
    // diameter falls below 18.
    style.lineWidth = std::max(1.5, d / 12);
    style.lineCap = gfx::LineCap::Round;
    context.setStrokeColor(isEnabled() ? gfx::Color::secondaryLabel()
                                       : gfx::Color::tertiaryLabel());
    context.strokePath(cross, style);
    context.restore();
}

// --- Accessibility --------------------------------------------------------------------------

std::optional<std::string> Button::accessibilityLabel() const {
    // A label set explicitly wins, then the visible title. The built-in names serve the glyph
    // types, which otherwise have no text to announce; an untitled button of another type gets no
    // label.
    if (auto label = Control::accessibilityLabel())
        return label;
    if (auto text = dumpText(); text && !text->empty())
        return text;
    if (type_ == ButtonType::Close)
        return "Close";
    if (type_ == ButtonType::ContactAdd)
        return "Add";
    return std::nullopt;
}

AccessibilityTraits Button::accessibilityTraits() const {
    return Control::accessibilityTraits() | AccessibilityTraitButton;
}

}  // namespace ui
