/*
 * Shows a blurred and tinted picture of what lies behind a view, or recolours the view's content,
 * depending on the effect. For a blur, draw() renders the ancestors and the siblings below into a
 * small bitmap, blurs it with repeated box blurs and scales it up under a tint; recent results are
 * kept for reuse. For vibrancy nothing is drawn behind; a filter view lies on top of the content
 * view instead. didCreate() builds the content view, which setting an effect and layout both rely
 * on.
 */
#include "ui/views/VisualEffectView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/Make.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"
#include "ui/views/ViewRenderer.h"

namespace ui {

namespace {

// The view that holds a vibrancy view's content: its drawing is kept in a
// group of its own (the mask), so the filter on top recolours only the content.
class VisualEffectContentView : public View {
  public:
    std::string className() const override { return "VisualEffectContentView"; }

    // Recolours everything drawn below it in this view with its background
    // (source-in: the colour at the content's coverage; the mask already keeps
    // nothing outside the bounds).
    void setFilter(std::shared_ptr<View> filter) {
        // The old filter leaves first, so there is at most one. filter_ is set before the new one
        // is added, which lets didAddSubview recognise it.
        if (filter_)
            filter_->removeFromSuperview();
        filter_ = std::move(filter);
        if (filter_) {
            View::addSubview(filter_);
            // The mask makes the renderer draw this view as a group, so source-in sees the
            // coverage of the content alone and not of what is behind. It is opaque black to keep
            // the whole bounds.
            if (!maskView())
                setMaskView(base::make<View>());
            maskView()->setBackgroundColor(gfx::Color::black());
        } else {
            setMaskView(nullptr);
        }
        fitFilter();
    }
    // Fits filter and mask to the current size; either may be absent. Run on layout too, since a
    // filter smaller than the view would leave content in its own colours.
    void fitFilter() {
        gfx::Rect b{{0, 0}, bounds().size};
        if (filter_)
            filter_->setFrame(b);
        if (maskView())
            maskView()->setFrame(b);
    }
    void didAddSubview(View* subview) override {
        View::didAddSubview(subview);
        // The filter stays above whatever is added.
        if (filter_ && subview != filter_.get())
            bringSubviewToFront(filter_);
    }
    void layoutSubviews() override {
        View::layoutSubviews();
        fitFilter();
    }

  private:
    std::shared_ptr<View> filter_;
};

// Covers the content with one colour, kept only where the content is: over a pixel of coverage
// 0.5, a colour of alpha 0.62 leaves 0.31. It takes no touches, as it lies above the content.
class VisualEffectFilterView : public View {
  public:
    VisualEffectFilterView() {
        setUserInteractionEnabled(false);
        setAccessibilityElementsHidden(true);
        setCompositingFilter(gfx::BlendMode::SourceIn);
    }
    std::string className() const override { return "VisualEffectFilterView"; }
};

// Widths of three box blurs that together approach a Gaussian of sigma.
std::vector<int> boxWidths(double sigma) {
    // For sigma 10 the ideal width is the root of 401, about 20.02. That gives 19 and 21 as the
    // odd widths around it, m is 1.5 rounded to 2, and the result is 19, 19, 21.
    const int n = 3;
    double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = static_cast<int>(std::floor(ideal));
    // Only an odd width has a middle pixel; an even one would shift the picture by half a pixel.
    if (lower % 2 == 0)
        --lower;
    lower = std::max(1, lower);
    int upper = lower + 2;
    // How many of the three boxes take the smaller width, so that their variances add up as near
    // to sigma squared as possible.
    double mIdeal =
        (12 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) / (-4.0 * lower - 4);
    int m = static_cast<int>(std::lround(mIdeal));
    std::vector<int> widths;
    for (int i = 0; i < n; ++i)
        widths.push_back(i < m ? lower : upper);
    return widths;
}

// One box blur of radius r along a line of n pixels `step` words apart;
// pixels beyond the ends repeat the end pixels.
void blurLine(const uint32_t* in, uint32_t* out, int n, int step, int r) {
    if (n <= 0)
        return;
    auto at = [&](int i) { return in[static_cast<ptrdiff_t>(std::clamp(i, 0, n - 1)) * step]; };
    uint32_t sum[4] = {0, 0, 0, 0};
    auto addPixel = [&](uint32_t p, int sign) {
        for (int c = 0; c < 4; ++c) {
            uint32_t v = (p >> (8 * c)) & 0xff;
            sum[c] = sign > 0 ? sum[c] + v : sum[c] - v;
        }
    };
    // Fills the window around pixel 0; the r places before the line all count as the first pixel.
    for (int i = -r; i <= r; ++i)
        addPixel(at(i), 1);
    const uint32_t width = static_cast<uint32_t>(2 * r + 1);
    for (int x = 0; x < n; ++x) {
        uint32_t p = 0;
        // Adding half the width rounds to nearest: with width 19 a sum of 105 gives 114 / 19 = 6.
        // The sum is at most 255 times the width, so the result stays within its byte.
        for (int c = 0; c < 4; ++c)
            p |= ((sum[c] + width / 2) / width) << (8 * c);
        out[static_cast<ptrdiff_t>(x) * step] = p;
        // Slides the window on to x + 1. What is subtracted was added before, so the unsigned sums
        // cannot drop below zero.
        addPixel(at(x - r), -1);
        addPixel(at(x + r + 1), 1);
    }
}

}  // namespace

// --- Effects ------------------------------------------------------------------------------

std::shared_ptr<BlurEffect> BlurEffect::effectWithStyle(BlurEffectStyle style) {
    return std::make_shared<BlurEffect>(style);
}

// In points, and used by draw() as the sigma of the Gaussian, so the blur reaches well beyond this
// distance.
double BlurEffect::blurRadius() const {
    switch (style_) {
        case BlurEffectStyle::ExtraLight:
        case BlurEffectStyle::Dark:
            return 10;
        default:
            return 12;
    }
}

gfx::Color BlurEffect::tintColor() const {
    const gfx::Color light = gfx::Color::fromWhite(0.97, 0.6);
    const gfx::Color extraLight = gfx::Color::fromWhite(0.97, 0.82);
    const gfx::Color dark = gfx::Color::fromWhite(0.11, 0.73);
    // The first three styles look the same in either appearance. The last two hold a light and a
    // dark variant, chosen by the appearance of the context they are drawn in.
    switch (style_) {
        case BlurEffectStyle::ExtraLight:
            return extraLight;
        case BlurEffectStyle::Light:
            return light;
        case BlurEffectStyle::Dark:
            return dark;
        case BlurEffectStyle::Regular:
            return gfx::Color::dynamic(light, dark);
        case BlurEffectStyle::Prominent:
            return gfx::Color::dynamic(extraLight, gfx::Color::fromWhite(0.11, 0.85));
    }
    return light;
}

std::shared_ptr<VibrancyEffect> VibrancyEffect::effectForBlurEffect(
    std::shared_ptr<BlurEffect> blur) {
    return std::make_shared<VibrancyEffect>(std::move(blur));
}

gfx::Color VibrancyEffect::color() const {
    const gfx::Color overLight = gfx::Color::fromWhite(0.25, 0.62);
    const gfx::Color overDark = gfx::Color::fromWhite(1, 0.45);
    // A missing blur effect counts as Light and gives the dark colour for light backdrops.
    switch (blur_ ? blur_->style() : BlurEffectStyle::Light) {
        case BlurEffectStyle::Dark:
            return overDark;
        case BlurEffectStyle::Regular:
        case BlurEffectStyle::Prominent:
            return gfx::Color::dynamic(overLight, overDark);
        default:
            return overLight;
    }
}

// --- View -----------------------------------------------------------------------------------

VisualEffectView::VisualEffectView(std::shared_ptr<VisualEffect> effect)
    : effect_(std::move(effect)) {
    // Without a blur effect draw() paints nothing, so the view cannot promise to cover its bounds.
    setOpaque(false);
}

void VisualEffectView::didCreate() {
    View::didCreate();
    contentView_ = base::make<VisualEffectContentView>();
    contentView_->setFrame({{0, 0}, bounds().size});
    contentView_->setAutoresizingMask(ViewAutoresizingFlexibleWidth |
                                      ViewAutoresizingFlexibleHeight);
    addSubview(contentView_);
    // Comes last because it needs the content view; the effect given to the constructor takes hold
    // here.
    applyEffect();
}

void VisualEffectView::setEffect(std::shared_ptr<VisualEffect> effect) {
    effect_ = std::move(effect);
    applyEffect();
    setNeedsDisplay();
}

void VisualEffectView::applyEffect() {
    // The cast relies on didCreate() having made the content view with this type.
    auto* content = static_cast<VisualEffectContentView*>(contentView_.get());
    auto vibrancy = std::dynamic_pointer_cast<VibrancyEffect>(effect_);
    // A blur effect or none also ends here, which clears a filter left by an earlier vibrancy
    // effect.
    if (!vibrancy) {
        content->setFilter(nullptr);
        return;
    }
    auto filter = base::make<VisualEffectFilterView>();
    filter->setBackgroundColor(vibrancy->color());
    content->setFilter(filter);
}

void VisualEffectView::layoutSubviews() {
    View::layoutSubviews();
    contentView_->setFrame({{0, 0}, bounds().size});
}

// Returns the bounds grown by `outset` on every side, in this view's coordinates, so the blur has
// real pixels to draw on near the edges.
std::shared_ptr<gfx::Image> VisualEffectView::backdropImage(double outset, double scale) const {
    gfx::Rect region = bounds().insetBy(-outset, -outset);
    // The chain from the root down to this view, and each one's map to root space.
    std::vector<std::shared_ptr<const View>> chain;
    for (auto v = shared_from_this(); v; v = v->superview())
        chain.push_back(v);
    std::reverse(chain.begin(), chain.end());
    // Joins the maps from chain[index] upwards and stops before the root's own: index 2 uses
    // chain[2], then chain[1].
    auto toRoot = [&](size_t index) {
        gfx::AffineTransform t;
        for (size_t i = index; i > 0; --i)
            t = t.concatenating(chain[i]->transformToSuperview());
        return t;
    };
    const gfx::AffineTransform fromRoot = toRoot(chain.size() - 1).inverted();

    return gfx::ImageContext::render(region.size, scale, false, [&](gfx::Context& c) {
        c.setDark(traitCollection().isDark());
        c.translateBy(-region.minX(), -region.minY());
        int saves = 0;
        // Stops one short of the end, so this view and its content stay out of their own backdrop.
        for (size_t i = 0; i + 1 < chain.size(); ++i) {
            const View& a = *chain[i];
            const View* next = chain[i + 1].get();
            // Each level stays saved, so an ancestor's clip holds for what is inside it.
            c.save();
            ++saves;
            // Sets the transform afresh, because the levels are nested and each map below is
            // complete in itself; adding it to the last level's would count the ancestors twice.
            // The clips stay in force.
            c.setUserTransform(gfx::AffineTransform::translation(-region.minX(), -region.minY()));
            c.concat(toRoot(i).concatenating(fromRoot));
            c.setTintColor(a.tintColor());
            gfx::Rect b = a.bounds();
            double radius = std::min(a.cornerRadius(), std::min(b.width(), b.height()) / 2);
            auto shape = radius > 0 ? gfx::Path::roundedRect(b, radius) : gfx::Path::rect(b);
            if (a.clipsToBounds())
                c.clip(shape);
            if (auto bg = a.presentationBackgroundColor(); bg && bg->alphaComponent() > 0) {
                c.setFillColor(*bg);
                c.fillPath(shape);
            }
            c.save();
            c.clipToRect(b);
            // Called directly because the renderer would paint all of the ancestor's subviews,
            // including this view.
            const_cast<View&>(a).draw(c, b);
            c.restore();
            // Subviews are painted in order, so those from `next` on lie above this view or
            // contain it.
            for (const auto& sub : a.subviews()) {
                if (sub.get() == next)
                    break;
                ViewRenderer::renderView(c, *sub);
            }
        }
        while (saves-- > 0)
            c.restore();
    });
}

void VisualEffectView::blurBitmap(gfx::Bitmap& bitmap, double sigma) {
    const int w = bitmap.width(), h = bitmap.height();
    if (sigma <= 0 || w <= 0 || h <= 0)
        return;
    const int stride = bitmap.stride();
    // Working copies without the padding at the row ends. Each box goes from a to b along the rows
    // and back to a along the columns, so a holds the result after every round.
    std::vector<uint32_t> a(static_cast<size_t>(w) * h), b(a.size());
    uint8_t* data = bitmap.data();
    for (int y = 0; y < h; ++y)
        std::memcpy(&a[static_cast<size_t>(y) * w], data + y * stride, w * 4);
    for (int width : boxWidths(sigma)) {
        int r = (width - 1) / 2;
        // A width of 1 changes nothing; skipping both passes leaves a as it was.
        if (r <= 0)
            continue;
        for (int y = 0; y < h; ++y)
            blurLine(&a[static_cast<size_t>(y) * w], &b[static_cast<size_t>(y) * w], w, 1, r);
        // Neighbours in a column lie w words apart in the packed copy.
        for (int x = 0; x < w; ++x)
            blurLine(&b[x], &a[x], h, w, r);
    }
    for (int y = 0; y < h; ++y)
        std::memcpy(data + y * stride, &a[static_cast<size_t>(y) * w], w * 4);
    // The pixels were written straight into memory, so the bitmap has to be told.
    bitmap.markDirty();
}

std::shared_ptr<gfx::Bitmap> VisualEffectView::blurredBackdrop(const gfx::Bitmap& backdrop,
                                                               double sigma) {
    // Blurring costs far more than comparing: what lies behind a bar seldom
    // changes while the content in front of it moves.
    for (const auto& memo : memos_) {
        // An unused slot has no blurred bitmap, which guards the reads of its backdrop. Size and
        // stride are compared first, so memcmp reads the same number of bytes from both.
        if (memo.blurred && memo.sigma == sigma && memo.backdrop->width() == backdrop.width() &&
            memo.backdrop->height() == backdrop.height() &&
            memo.backdrop->stride() == backdrop.stride() &&
            std::memcmp(memo.backdrop->data(), backdrop.data(),
                        static_cast<size_t>(backdrop.stride()) * backdrop.height()) == 0)
            return memo.blurred;
    }
    // A miss overwrites the two slots in turn, so two backdrops that alternate are both found
    // again.
    BlurMemo& memo = memos_[nextMemo_];
    nextMemo_ = (nextMemo_ + 1) % 2;
    // Kept unblurred for the next comparison; the second copy is the one blurred in place.
    memo.backdrop = backdrop.copy();
    memo.blurred = backdrop.copy();
    memo.sigma = sigma;
    blurBitmap(*memo.blurred, sigma);
    return memo.blurred;
}

void VisualEffectView::draw(gfx::Context& context, const gfx::Rect&) {
    auto blur = std::dynamic_pointer_cast<BlurEffect>(effect_);
    if (!blur)
        return;
    gfx::Rect b = bounds();
    if (b.isEmpty())
        return;
    // The blur hides detail anyway: render what lies behind at a lower
    // resolution, blur that, and let drawing scale it up.
    gfx::AffineTransform device = context.currentTransform();
    double deviceScale = std::sqrt(std::abs(device.determinant()));
    // Half the device resolution within limits: device scale 3 gives 1.5, and scale 1 gives 0.5.
    double scale = std::clamp(deviceScale / 2, 0.5, 2.0);
    double sigma = blur->blurRadius();
    // A Gaussian has almost faded out at three sigma, so the repeated end pixels of the blur stay
    // out of sight. Sigma 12 gives 36 points.
    double outset = std::ceil(3 * sigma);
    auto backdrop = backdropImage(outset, scale);
    // Sigma is in points but the blur counts bitmap pixels: 12 at scale 1.5 is 18.
    gfx::Image blurred(blurredBackdrop(backdrop->bitmap(), sigma * scale), scale);
    context.save();
    // The picture is larger than the view by the outset, and only its middle may show.
    context.clipToRect(b);
    context.drawImage(blurred, b.insetBy(-outset, -outset));
    context.setFillColor(blur->tintColor());
    context.fillRect(b);
    context.restore();
}

}  // namespace ui
