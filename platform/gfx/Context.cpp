/*
 * Draws paths, images, gradients and layers onto a cairo target. Most operations are packed as an
 * Op and handed to run, which lays down the shadow first and then paints, directly or through a
 * group that carries the alpha and blend mode; clearRect goes straight to cairo. Colours, alpha,
 * blend and shadow live in the State levels of stack_, while transforms, clips and antialiasing
 * live in cairo's own stack, and the two must move in step. So saves and layers have to be closed
 * innermost first. Mask clips wait in masks_ and take effect only when their level ends.
 */
#include "gfx/Context.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "base/Assert.h"

namespace gfx {

// A pending clipToMask: the group pushed for it and where the mask lies.
struct Context::MaskClip {
    // Kept because the caller may transform further before the level ends, while rect is
    // meaningful only in the space it was given in.
    cairo_matrix_t matrix;  // user space at clipToMask
    Rect rect;
    // Shared ownership keeps the bitmap alive until popState uses it, even if the Image passed to
    // clipToMask is gone by then.
    std::shared_ptr<const Bitmap> mask;
};

namespace {

// Only translates the mode. Several of these operators change pixels where the source is empty, so
// run consults isSourceBounded before it paints with the result.
cairo_operator_t cairoOperator(BlendMode m) {
    switch (m) {
        case BlendMode::Normal:
            return CAIRO_OPERATOR_OVER;
        case BlendMode::Multiply:
            return CAIRO_OPERATOR_MULTIPLY;
        case BlendMode::Screen:
            return CAIRO_OPERATOR_SCREEN;
        case BlendMode::Overlay:
            return CAIRO_OPERATOR_OVERLAY;
        case BlendMode::Darken:
            return CAIRO_OPERATOR_DARKEN;
        case BlendMode::Lighten:
            return CAIRO_OPERATOR_LIGHTEN;
        case BlendMode::ColorDodge:
            return CAIRO_OPERATOR_COLOR_DODGE;
        case BlendMode::ColorBurn:
            return CAIRO_OPERATOR_COLOR_BURN;
        case BlendMode::SoftLight:
            return CAIRO_OPERATOR_SOFT_LIGHT;
        case BlendMode::HardLight:
            return CAIRO_OPERATOR_HARD_LIGHT;
        case BlendMode::Difference:
            return CAIRO_OPERATOR_DIFFERENCE;
        case BlendMode::Exclusion:
            return CAIRO_OPERATOR_EXCLUSION;
        case BlendMode::Hue:
            return CAIRO_OPERATOR_HSL_HUE;
        case BlendMode::Saturation:
            return CAIRO_OPERATOR_HSL_SATURATION;
        case BlendMode::Color:
            return CAIRO_OPERATOR_HSL_COLOR;
        case BlendMode::Luminosity:
            return CAIRO_OPERATOR_HSL_LUMINOSITY;
        case BlendMode::Clear:
            return CAIRO_OPERATOR_CLEAR;
        case BlendMode::Copy:
            return CAIRO_OPERATOR_SOURCE;
        case BlendMode::SourceIn:
            return CAIRO_OPERATOR_IN;
        case BlendMode::SourceOut:
            return CAIRO_OPERATOR_OUT;
        case BlendMode::SourceAtop:
            return CAIRO_OPERATOR_ATOP;
        case BlendMode::DestinationOver:
            return CAIRO_OPERATOR_DEST_OVER;
        case BlendMode::DestinationIn:
            return CAIRO_OPERATOR_DEST_IN;
        case BlendMode::DestinationOut:
            return CAIRO_OPERATOR_DEST_OUT;
        case BlendMode::DestinationAtop:
            return CAIRO_OPERATOR_DEST_ATOP;
        case BlendMode::XOR:
            return CAIRO_OPERATOR_XOR;
        case BlendMode::PlusLighter:
            return CAIRO_OPERATOR_ADD;
    }
    // Reached only by a value that matches none of the enumerators above; it then draws as Normal.
    return CAIRO_OPERATOR_OVER;
}

// Modes where a transparent source leaves the destination alone; the others
// would touch the whole clip and are confined to what the operation covers.
bool isSourceBounded(BlendMode m) {
    // The test is what a source alpha of 0 does to a destination alpha of 0.8. DestinationOut
    // gives 0.8 × (1 − 0) = 0.8, so it is bounded; SourceIn gives 0 × 0.8 = 0, so it erases and is
    // not.
    switch (m) {
        case BlendMode::Clear:
        case BlendMode::Copy:
        case BlendMode::SourceIn:
        case BlendMode::SourceOut:
        case BlendMode::DestinationIn:
        case BlendMode::DestinationAtop:
            return false;
        default:
            return true;
    }
}

// The accessors read the light variant, so a dynamic colour has to go through resolved(dark_)
// before it gets here.
void setColor(cairo_t* cr, const Color& c) {
    cairo_set_source_rgba(cr, c.redComponent(), c.greenComponent(), c.blueComponent(), c.alpha());
}

// cairo_matrix_init takes xx, yx, xy, yy, x0, y0, so b becomes yx and c becomes xy. fromCairo must
// mirror this order, or a rotation would come back reversed.
cairo_matrix_t toCairo(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

AffineTransform fromCairo(const cairo_matrix_t& m) {
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

// Standardizing first makes every rectangle wind the same way. A negative width would reverse the
// winding and could cancel an overlapping rectangle under the winding rule.
void rectPath(cairo_t* cr, const Rect& r0) {
    Rect r = r0.standardized();
    cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
}

// Three box blurs of the alpha channel of an ARGB32 surface (≈ a gaussian).
void blurAlpha(cairo_surface_t* surface, double radius) {
    // Each pass averages 2 × box + 1 pixels and spreads ink by box. For radius 8, box is 4 and the
    // window 9, so three passes spread it 12 pixels; drawShadow sizes its margin to hold that.
    int box = std::max(1, static_cast<int>(std::lround(radius / 2)));
    // cairo must finish pending drawing before the bytes are read directly, and
    // cairo_surface_mark_dirty at the end tells it that they changed.
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    std::vector<int> a(static_cast<size_t>(w) * h), tmp(a.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // ARGB32 pixels are native-endian 32-bit words, so reading a whole word puts alpha in
            // the top 8 bits on either byte order.
            uint32_t word;
            std::memcpy(&word, data + static_cast<size_t>(y) * stride + x * 4, 4);
            a[static_cast<size_t>(y) * w + x] = word >> 24;
        }
    }
    // Blurs each row or column on its own, from src into dst. They must be different buffers,
    // because the running sum still reads source values behind the position being written.
    auto pass = [&](std::vector<int>& src, std::vector<int>& dst, bool horizontal) {
        int n = horizontal ? w : h, lines = horizontal ? h : w;
        int window = 2 * box + 1;
        for (int l = 0; l < lines; ++l) {
            auto at = [&](int i) -> int {
                // Pixels beyond the edge count as transparent, so ink touching the border fades
                // there.
                if (i < 0 || i >= n)
                    return 0;
                return horizontal ? src[static_cast<size_t>(l) * w + i]
                                  : src[static_cast<size_t>(i) * w + l];
            };
            int sum = 0;
            for (int i = -box; i <= box; ++i)
                sum += at(i);
            for (int i = 0; i < n; ++i) {
                int& out = horizontal ? dst[static_cast<size_t>(l) * w + i]
                                      : dst[static_cast<size_t>(i) * w + l];
                out = sum / window;
                sum += at(i + box + 1) - at(i - box);
            }
        }
    };
    // Each round goes from a to tmp and back, so the result ends in a, where the copy-back below
    // expects it.
    for (int i = 0; i < 3; ++i) {
        pass(a, tmp, true);
        pass(tmp, a, false);
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The colour bytes become zero, which is valid premultiplied data. The surface is from
            // here on useful only as a mask.
            uint32_t word = static_cast<uint32_t>(a[static_cast<size_t>(y) * w + x]) << 24;
            std::memcpy(data + static_cast<size_t>(y) * stride + x * 4, &word, 4);
        }
    }
    cairo_surface_mark_dirty(surface);
}

}  // namespace

// Takes its own reference on cr, dropped in the destructor. A scale that is zero, negative or NaN
// becomes 1, so the division in userTransform is always defined. The first State is the base
// level, which restore refuses to pop.
Context::Context(cairo_t* cr, Size size, double baseScale)
    : cr_(cairo_reference(cr)), size_(size), baseScale_(baseScale > 0 ? baseScale : 1) {
    stack_.emplace_back();
}

// Unwinds from the top, because a layer level holds a cairo group and a plain level a cairo_save,
// and each needs its own way out. Mask groups on the base level come last, since no restore ever
// reaches them.
Context::~Context() {
    // Finish groups left open so the target gets what was drawn.
    while (stack_.size() > 1) {
        if (state().layer) {
            endTransparencyLayer();
        } else {
            restore();
        }
    }
    while (state().maskGroups > 0)
        popState();
    cairo_destroy(cr_);
}

// The new level inherits the drawing settings but owns no mask groups and is not itself a layer.
// Copying those two fields would make restore pop groups that belong to the level below.
void Context::save() {
    cairo_save(cr_);
    State s = state();
    s.maskGroups = 0;
    s.layer = false;
    stack_.push_back(s);
}

// Composites the mask groups of the top level (newest first).
void Context::popState() {
    State& s = state();
    while (s.maskGroups > 0) {
        // masks_ is shared by all levels; maskGroups says how many entries at its end belong to
        // this one. Entries and cairo groups were pushed in pairs, so they must also come off in
        // pairs.
        std::unique_ptr<MaskClip> clip = std::move(masks_.back());
        masks_.pop_back();
        --s.maskGroups;
        cairo_pattern_t* group = cairo_pop_group(cr_);
        cairo_save(cr_);
        cairo_set_source(cr_, group);
        // With a mask, SOURCE blends between the group and what lies below by the mask's alpha.
        // The group already contains a copy of the backdrop, so OVER would lay a translucent
        // backdrop onto itself.
        cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
        // The group was set as source before this change, so it stays in place; only the mask
        // pattern is positioned in the space of clipToMask.
        cairo_set_matrix(cr_, &clip->matrix);
        cairo_pattern_t* mask = cairo_pattern_create_for_surface(clip->mask->surface());
        cairo_matrix_t m;
        Rect r = clip->rect.standardized();
        // Maps user space to mask pixels, shifting first and scaling second. For a rectangle at x
        // 10 with width 50 and a mask 100 pixels wide, x = 35 gives (35 − 10) × 2 = 50. The tiny
        // lower bound avoids dividing by zero for an empty rectangle.
        cairo_matrix_init_scale(&m, clip->mask->width() / std::max(r.width(), 1e-9),
                                clip->mask->height() / std::max(r.height(), 1e-9));
        cairo_matrix_translate(&m, -r.minX(), -r.minY());
        cairo_pattern_set_matrix(mask, &m);
        cairo_pattern_set_filter(mask, CAIRO_FILTER_GOOD);
        // The rectangle itself is clipped; padding keeps the mask's edge pixels whole.
        cairo_pattern_set_extend(mask, CAIRO_EXTEND_PAD);
        cairo_mask(cr_, mask);
        cairo_pattern_destroy(mask);
        cairo_pattern_destroy(group);
        cairo_restore(cr_);
    }
}

void Context::restore() {
    if (stack_.size() <= 1)
        return;  // unbalanced: nothing to restore
    // A layer level must be closed by endTransparencyLayer, as its cairo group has to be popped
    // and composited, not just restored.
    BASE_ASSERT(!state().layer);
    // The mask groups were pushed after this level's cairo_save, so they have to be popped before
    // the matching cairo_restore.
    popState();
    stack_.pop_back();
    cairo_restore(cr_);
}

// This and the other transform calls change cairo's matrix only. save and restore still cover
// them, because they pair each State with a cairo_save.
void Context::translateBy(double tx, double ty) {
    cairo_translate(cr_, tx, ty);
}
void Context::scaleBy(double sx, double sy) {
    cairo_scale(cr_, sx, sy);
}
void Context::rotateBy(double angle) {
    cairo_rotate(cr_, angle);
}

void Context::concat(const AffineTransform& t) {
    cairo_matrix_t m = toCairo(t);
    cairo_transform(cr_, &m);
}

AffineTransform Context::currentTransform() const {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    return fromCairo(m);
}

// Takes the base scale out again, so callers see the transform in points. setUserTransform
// multiplies by the same scale: with a base scale of 2, an identity set there is a factor of 2 in
// cairo and reads back here as identity.
AffineTransform Context::userTransform() const {
    return currentTransform().concatenating(AffineTransform::scale(1 / baseScale_, 1 / baseScale_));
}

// Replaces the whole matrix, including earlier translations and scales, rather than adding to it.
void Context::setUserTransform(const AffineTransform& t) {
    cairo_matrix_t m = toCairo(t.concatenating(AffineTransform::scale(baseScale_, baseScale_)));
    cairo_set_matrix(cr_, &m);
}

void Context::clip(const Path& path) {
    clip(path, path.fillRule());
}

void Context::clip(const Path& path, FillRule rule) {
    path.appendTo(cr_);
    cairo_set_fill_rule(
        cr_, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    // Intersects with the clip already in force and consumes the path. A clip can only shrink
    // until an enclosing restore or the end of a layer.
    cairo_clip(cr_);
}

void Context::clipToRect(const Rect& r) {
    cairo_new_path(cr_);
    rectPath(cr_, r);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr_);
}

// Clips to the union of the rectangles: they share a direction, so overlaps add up instead of
// cancelling. An empty list leaves an empty path, which clips everything away.
void Context::clipToRects(const std::vector<Rect>& rects) {
    cairo_new_path(cr_);
    for (const Rect& r : rects)
        rectPath(cr_, r);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr_);
}

// Drawing after this call goes into a group, which popState later blends through the mask. The
// mask therefore applies to all that follows on this level, and nothing of it reaches the target
// before the level ends.
void Context::clipToMask(const Rect& r, const Image& mask) {
    auto clip = std::make_unique<MaskClip>();
    cairo_get_matrix(cr_, &clip->matrix);
    clip->rect = r;
    clip->mask = mask.sharedBitmap();
    // Outside the mask rectangle nothing shows.
    clipToRect(r);
    // Must be fetched before the push, after which the current group target would be the new,
    // empty group.
    cairo_surface_t* backdrop = cairo_get_group_target(cr_);
    cairo_push_group(cr_);
    // The group starts as a copy of what lies below, so blend modes inside
    // see the real destination.
    cairo_save(cr_);
    // The backdrop is copied pixel for pixel in device space; the user transform would scale or
    // move it.
    cairo_identity_matrix(cr_);
    cairo_set_source_surface(cr_, backdrop, 0, 0);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr_);
    cairo_restore(cr_);
    masks_.push_back(std::move(clip));
    ++state().maskGroups;
}

// The result is in the current user space, so it changes with the transform even when the clip
// does not.
Rect Context::clipBoundingBox() const {
    double x0, y0, x1, y1;
    cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

void Context::setShouldAntialias(bool on) {
    cairo_set_antialias(cr_, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

namespace {

void applyStrokeStyle(cairo_t* cr_, const StrokeStyle& s) {
    cairo_set_line_width(cr_, s.lineWidth);
    cairo_set_line_cap(cr_, s.lineCap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                            : s.lineCap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                           : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr_, s.lineJoin == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                             : s.lineJoin == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                             : CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr_, s.miterLimit);
    // A count of zero turns dashing off, so a style without dashes also clears a pattern set
    // earlier on this cairo_t.
    cairo_set_dash(cr_, s.dashes.empty() ? nullptr : s.dashes.data(),
                   static_cast<int>(s.dashes.size()), s.dashPhase);
}

// The device-space bounds of a user-space box.
void deviceBounds(cairo_t* cr, double& x0, double& y0, double& x1, double& y1) {
    // All four corners are needed, since rotation can make any of them the extreme. A 10 × 10 box
    // at the origin turned by 45° spans about −7.07 to 7.07 in x and 0 to 14.14 in y.
    double xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i)
        cairo_user_to_device(cr, &xs[i], &ys[i]);
    x0 = *std::min_element(xs, xs + 4);
    x1 = *std::max_element(xs, xs + 4);
    y0 = *std::min_element(ys, ys + 4);
    y1 = *std::max_element(ys, ys + 4);
}

}  // namespace

// One operation: `draw` paints with a source it sets; `coverage`, when given,
// appends the area it touches (for modes that would otherwise reach the whole
// clip, and for the shadow's extent).
struct Context::Op {
    Op(std::function<void(cairo_t*)> d,
       std::function<void(cairo_t*)> c,
       std::optional<Rect> bounds = std::nullopt)
        : draw(std::move(d)), coverage(std::move(c)), deviceBounds(bounds) {}
    // May run twice, once on the shadow's own surface and once on the target. It must therefore
    // draw on the cairo_t it is given, never on cr_.
    std::function<void(cairo_t*)> draw;
    // Only appends a path, which run fills in by the winding rule. When it is empty, modes that
    // are not source-bounded reach the whole clip.
    std::function<void(cairo_t*)> coverage;
    // Where the drawing lands in device space, when known without a coverage path.
    std::optional<Rect> deviceBounds;
};

void Context::run(const Op& op) {
    // Shadow, blend and alpha are read from the current level, which is why drawImage and
    // endTransparencyLayer change the State around this call instead of passing arguments.
    const State& s = state();
    if (s.shadow && s.shadow->color.resolved(dark_).alpha() > 0)
        drawShadow(op, *s.shadow);
    BlendMode mode = s.blend;
    double alpha = std::clamp(s.alpha, 0.0, 1.0);
    cairo_save(cr_);
    cairo_set_operator(cr_, cairoOperator(mode));
    // With full alpha and a bounded mode nothing has to be combined first, so the cost of a group
    // is avoided.
    if (alpha >= 1 && isSourceBounded(mode)) {
        op.draw(cr_);
    } else {
        if (!isSourceBounded(mode) && op.coverage) {
            // The group is later painted over the whole clip. Without this narrowing, a Copy of a
            // small ellipse would also replace everything around it with transparency.
            cairo_new_path(cr_);
            op.coverage(cr_);
            cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
            cairo_clip(cr_);
        }
        // Drawing normally into a group and fading it once keeps overlapping parts of one
        // operation from showing through each other.
        cairo_push_group(cr_);
        cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
        op.draw(cr_);
        // Popping also brings back the cairo state from before the push, including the operator
        // for the blend mode, so the paint below applies the mode once to the finished group.
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, alpha);
    }
    cairo_restore(cr_);
}

void Context::drawShadow(const Op& op, const Shadow& shadow) {
    // Blur and offset follow only the base scale, not the current transform, so scaleBy or
    // rotateBy does not alter the shadow's softness or direction.
    double blur = std::max(0.0, shadow.blur) * baseScale_;
    // Room for the reach of blurAlpha, three times its box or about 1.5 times the blur. The extra
    // 2 covers rounding: a blur of 3 rounds to box 2 and reaches 6 pixels, within a margin of
    // ceil(4.5) + 2 = 7.
    double margin = std::ceil(blur * 1.5) + 2;
    // Device extent of what the operation covers (or of the clip).
    double x0, y0, x1, y1;
    cairo_save(cr_);
    cairo_new_path(cr_);
    if (op.deviceBounds) {
        x0 = op.deviceBounds->minX();
        y0 = op.deviceBounds->minY();
        x1 = op.deviceBounds->maxX();
        y1 = op.deviceBounds->maxY();
    } else {
        if (op.coverage) {
            op.coverage(cr_);
            cairo_path_extents(cr_, &x0, &y0, &x1, &y1);
        } else {
            cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
        }
        cairo_new_path(cr_);
        // Path and clip extents are in user space, whereas op.deviceBounds is already in device
        // space and skips this step.
        deviceBounds(cr_, x0, y0, x1, y1);
    }
    cairo_restore(cr_);
    if (x1 <= x0 || y1 <= y0)
        return;
    double dx = shadow.offset.width * baseScale_, dy = shadow.offset.height * baseScale_;
    // Rounds outwards to whole pixels. With x from 10.4 to 20.6 and margin 8, left is 2, the right
    // edge is 29 and w is 27.
    int left = static_cast<int>(std::floor(x0 - margin));
    int top = static_cast<int>(std::floor(y0 - margin));
    int w = static_cast<int>(std::ceil(x1 + margin)) - left;
    int h = static_cast<int>(std::ceil(y1 + margin)) - top;
    // A larger surface is not attempted: the shadow is left out, and run still draws the operation
    // itself.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384)
        return;

    cairo_surface_t* content = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(content);
    cairo_matrix_t ctm, shift, m;
    cairo_get_matrix(cr_, &ctm);
    cairo_matrix_init_translate(&shift, -left, -top);
    // Applies the current transform first, then the shift, so device pixel (left, top) becomes
    // pixel (0, 0) of the content surface.
    cairo_matrix_multiply(&m, &ctm, &shift);
    cairo_set_matrix(cr, &m);
    // A new cairo_t starts with defaults. Antialiasing and line width are carried over so the
    // shadow's shape follows the drawing when draw relies on them.
    cairo_set_antialias(cr, cairo_get_antialias(cr_));
    cairo_set_line_width(cr, cairo_get_line_width(cr_));
    op.draw(cr);
    cairo_destroy(cr);
    if (blur > 0)
        blurAlpha(content, blur);

    cairo_save(cr_);
    // left, top and the offset are device pixels, so the mask must be placed without the user
    // transform.
    cairo_identity_matrix(cr_);
    Color c = shadow.color.resolved(dark_);
    const State& s = state();
    // A mode that is not source-bounded would wipe the destination outside the shadow, so the
    // shadow falls back to Normal.
    BlendMode mode = isSourceBounded(s.blend) ? s.blend : BlendMode::Normal;
    cairo_set_operator(cr_, cairoOperator(mode));
    // The content serves only as a mask, so the drawing's own colours vanish and its alpha scales
    // the shadow colour. The State's alpha is applied here because run has not applied it yet.
    cairo_set_source_rgba(cr_, c.redComponent(), c.greenComponent(), c.blueComponent(),
                          c.alpha() * std::clamp(s.alpha, 0.0, 1.0));
    cairo_mask_surface(cr_, content, left + dx, top + dy);
    cairo_restore(cr_);
    cairo_surface_destroy(content);
}

// The fill colour is preset as the source, and draw may replace it. No coverage is given, so a
// shadow takes its extent from the clip; the overload with bounds limits both that and unbounded
// blend modes.
void Context::drawWithCairo(const std::function<void(cairo_t*)>& draw) {
    gfx::Color fill = state().fill.resolved(dark_);
    run({[&](cairo_t* cr) {
             setColor(cr, fill);
             draw(cr);
         },
         nullptr});
}

void Context::drawWithCairo(const std::function<void(cairo_t*)>& draw, const Rect& bounds) {
    gfx::Color fill = state().fill.resolved(dark_);
    run({[&](cairo_t* cr) {
             setColor(cr, fill);
             draw(cr);
         },
         [&](cairo_t* cr) { rectPath(cr, bounds); }});
}

void Context::fillPath(const Path& path) {
    fillPath(path, path.fillRule());
}

void Context::fillPath(const Path& path, FillRule rule) {
    gfx::Color fill = state().fill.resolved(dark_);
    cairo_fill_rule_t fr =
        rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
    // The lambdas capture locals by reference, which holds because run calls them before it
    // returns and does not keep the Op.
    run({[&](cairo_t* cr) {
             setColor(cr, fill);
             path.appendTo(cr);
             cairo_set_fill_rule(cr, fr);
             cairo_fill(cr);
         },
         [&](cairo_t* cr) {
             // Coverage of an even-odd fill is the even-odd area.
             if (rule == FillRule::EvenOdd) {
                 // The clip stays in force when coverage returns, so in run the rectangle added
                 // below is cut to the even-odd area: the hole of a ring stays untouched. In
                 // drawShadow the rectangle provides the extent, and cairo_restore removes the
                 // clip.
                 path.appendTo(cr);
                 cairo_set_fill_rule(cr, fr);
                 cairo_clip(cr);
                 double x0, y0, x1, y1;
                 cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
                 cairo_new_path(cr);
                 cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
             } else {
                 path.appendTo(cr);
             }
         }});
}

void Context::fillRect(const Rect& r) {
    fillPath(Path::rect(r));
}

// One path means one run, so the rectangles share a single shadow and are blended as one shape.
void Context::fillRects(const std::vector<Rect>& rects) {
    Path p;
    for (const Rect& r : rects)
        p.addRect(r);
    fillPath(p);
}

void Context::fillEllipse(const Rect& r) {
    fillPath(Path::oval(r));
}

// Goes straight to cairo, so alpha, blend mode and shadow have no say; the current clip still
// limits what is erased.
void Context::clearRect(const Rect& r) {
    cairo_save(cr_);
    cairo_new_path(cr_);
    rectPath(cr_, r);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

// Uses the style stored in the path, whereas strokeRect, strokeEllipse and strokeLine use the one
// in the State.
void Context::strokePath(const Path& path) {
    strokePath(path, path.strokeStyle());
}

void Context::strokePath(const Path& path, const StrokeStyle& style) {
    gfx::Color stroke = state().stroke.resolved(dark_);
    run({[&](cairo_t* cr) {
             setColor(cr, stroke);
             applyStrokeStyle(cr, style);
             path.appendTo(cr);
             cairo_stroke(cr);
             // Leaves no dash pattern behind on the cairo_t, whichever one run or drawShadow
             // passed in.
             cairo_set_dash(cr, nullptr, 0, 0);
         },
         [&](cairo_t* cr) { path.strokedOutline(style).appendTo(cr); }});
}

void Context::strokeRect(const Rect& r) {
    strokePath(Path::rect(r), state().strokeStyle);
}

void Context::strokeEllipse(const Rect& r) {
    strokePath(Path::oval(r), state().strokeStyle);
}

void Context::strokeLine(Point from, Point to) {
    strokePath(Path::line(from, to), state().strokeStyle);
}

namespace {

// Paints the source pixels `src` (pixel rectangle) into `dst` (points):
// stretched, or tiled at the image's scale.
// Whether an image part drawn at `dst` maps one of its pixels onto each device
// pixel, unrotated and at whole-pixel offsets.
bool landsOnDevicePixels(cairo_t* cr, const Rect& src, const Rect& dst) {
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    if (ctm.xy != 0 || ctm.yx != 0)
        return false;
    auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-6; };
    double x = dst.minX() * ctm.xx + ctm.x0, y = dst.minY() * ctm.yy + ctm.y0;
    // A 100-pixel image drawn 50 points wide at a scale of 2 fits, as 50 × 2 = 100. A mirrored
    // axis has a negative factor and never passes. The tolerance absorbs rounding in the products.
    return std::fabs(dst.width() * ctm.xx - src.width()) < 1e-6 &&
           std::fabs(dst.height() * ctm.yy - src.height()) < 1e-6 && whole(x) && whole(y);
}

void paintSlice(cairo_t* cr,
                cairo_surface_t* surface,
                const Rect& src,
                const Rect& dst,
                double imageScale,
                bool tile,
                const std::optional<Color>& tint) {
    // Zero caps or caps that fill the destination produce empty slices. Skipping them also avoids
    // dividing by zero in the stretch below.
    if (src.width() <= 0 || src.height() <= 0 || dst.width() <= 0 || dst.height() <= 0)
        return;
    // The whole image is its own surface: a sub-surface of all of it would only
    // make cairo copy its pixels before each paint.
    bool whole = src.minX() == 0 && src.minY() == 0 &&
                 src.width() == cairo_image_surface_get_width(surface) &&
                 src.height() == cairo_image_surface_get_height(surface);
    // Either branch yields a reference of its own, so the single cairo_surface_destroy at the end
    // suits both.
    cairo_surface_t* part = whole ? cairo_surface_reference(surface)
                                  : cairo_surface_create_for_rectangle(
                                        surface, src.minX(), src.minY(), src.width(), src.height());
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part);
    cairo_matrix_t m;
    bool exact = !tile && landsOnDevicePixels(cr, src, dst);
    if (tile) {
        // Pattern matrices map user space to image pixels. One point covers imageScale pixels, so
        // tiles keep their natural size and the repeat starts at dst's corner.
        cairo_matrix_init_scale(&m, imageScale, imageScale);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    } else {
        // For 40 pixels shown across 20 points the factor is 2, so moving one point advances two
        // pixels.
        cairo_matrix_init_scale(&m, src.width() / dst.width(), src.height() / dst.height());
        // Padding keeps resampled edges from fading; an image that lands on
        // whole device pixels at its own size samples no edge.
        cairo_pattern_set_extend(pattern, exact ? CAIRO_EXTEND_NONE : CAIRO_EXTEND_PAD);
    }
    cairo_matrix_translate(&m, -dst.minX(), -dst.minY());
    cairo_pattern_set_matrix(pattern, &m);
    // Pixel for pixel every filter gives the same result; the nearest one
    // lets pixman take its plain compositing path.
    cairo_pattern_set_filter(pattern, exact ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    // Padded and repeating patterns go on without end, so this clip is what confines the slice to
    // dst.
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, dst.minX(), dst.minY(), dst.width(), dst.height());
    cairo_clip(cr);
    if (tint) {
        setColor(cr, *tint);
        // Only the image's alpha is used; its colours give way to the tint.
        cairo_mask(cr, pattern);
    } else {
        cairo_set_source(cr, pattern);
        cairo_paint(cr);
    }
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(part);
}

void paintImage(cairo_t* cr, const Image& image, const Rect& r0, const std::optional<Color>& tint) {
    Rect r = r0.standardized();
    cairo_surface_t* surface = image.bitmap().surface();
    double s = image.scale();
    double pw = image.pixelWidth(), ph = image.pixelHeight();
    if (!image.isResizable()) {
        paintSlice(cr, surface, {0, 0, pw, ph}, r, s, false, tint);
        return;
    }
    EdgeInsets caps = image.capInsets();
    Size size = image.size();
    // Caps that do not fit the destination shrink in proportion.
    double fx = 1, fy = 1;
    // With caps of 10 and 10 and a width of 10, fx is 0.5: each cap takes 5 points, and the middle
    // column is empty and skipped.
    if (caps.left + caps.right > r.width() && caps.left + caps.right > 0) {
        fx = r.width() / (caps.left + caps.right);
    }
    if (caps.top + caps.bottom > r.height() && caps.top + caps.bottom > 0) {
        fy = r.height() / (caps.top + caps.bottom);
    }
    // Source edges are in pixels, destination edges in points. For a 30-point image at scale 2
    // with caps of 10, sx is 0, 20, 40, 60; drawn 100 wide from 0, dx is 0, 10, 90, 100, so only
    // the middle stretches.
    double sx[4] = {0, caps.left * s, (size.width - caps.right) * s, pw};
    double sy[4] = {0, caps.top * s, (size.height - caps.bottom) * s, ph};
    double dx[4] = {r.minX(), r.minX() + caps.left * fx, r.maxX() - caps.right * fx, r.maxX()};
    double dy[4] = {r.minY(), r.minY() + caps.top * fy, r.maxY() - caps.bottom * fy, r.maxY()};
    bool tileMode = image.resizingMode() == ImageResizingMode::Tile;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Rect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            Rect dst{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            // Corners never tile; edges tile along their length, the middle both ways.
            bool tile = tileMode && (row == 1 || col == 1) && fx == 1 && fy == 1;
            paintSlice(cr, surface, src, dst, s, tile, tint);
        }
    }
}

}  // namespace

void Context::drawImage(const Image& image, const Rect& r) {
    drawImage(image, r, {});
}

void Context::drawImage(const Image& image, Point origin) {
    drawImage(image, Rect{origin, image.size()}, {});
}

void Context::drawImage(const Image& image, const Rect& r, const ImageDrawOptions& options) {
    std::optional<gfx::Color> tint;
    if (image.isTemplate()) {
        // The order of preference is the call's tint, the image's, then the State's. An image that
        // is not a template ignores all three and keeps its colours.
        tint = (options.tintColor   ? *options.tintColor
                : image.tintColor() ? *image.tintColor()
                                    : state().tint)
                   .resolved(dark_);
    }
    double savedAlpha = state().alpha;
    BlendMode savedBlend = state().blend;
    // The options are put into the State because run reads them there, and they are taken back out
    // after it. Their alpha multiplies the current one: 0.5 on a level at 0.5 draws at 0.25.
    state().alpha = savedAlpha * options.alpha;
    if (options.blendMode)
        state().blend = *options.blendMode;
    run({[&](cairo_t* cr) { paintImage(cr, image, r, tint); },
         [&](cairo_t* cr) { rectPath(cr, r); }});
    state().alpha = savedAlpha;
    state().blend = savedBlend;
}

namespace {

// Locations are read by the colour's index, so the gradient must hold at least one location per
// colour.
void addStops(cairo_pattern_t* pattern, const Gradient& g, bool dark) {
    for (size_t i = 0; i < g.colors().size(); ++i) {
        Color c = g.colors()[i].resolved(dark);
        cairo_pattern_add_color_stop_rgba(pattern, g.locations()[i], c.redComponent(),
                                          c.greenComponent(), c.blueComponent(), c.alpha());
    }
}

}  // namespace

void Context::drawLinearGradient(const Gradient& g, Point start, Point end, unsigned options) {
    if (g.colors().empty())
        return;
    bool before = options & GradientDrawsBeforeStartLocation;
    bool after = options & GradientDrawsAfterEndLocation;
    Point axis = end - start;
    double len = std::hypot(axis.x, axis.y);
    // The band the gradient paints: between the perpendiculars through start
    // and end, opened on the sides that extend.
    auto band = [&](cairo_t* cr) {
        double x0, y0, x1, y1;
        cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
        // No point of the clip is farther from start than the distance to its corner plus its
        // diagonal, so an edge this far out lies beyond the visible area.
        double big =
            std::hypot(x1 - x0, y1 - y0) + std::hypot(start.x - x0, start.y - y0) + len + 1;
        Point u = len > 0 ? Point{axis.x / len, axis.y / len} : Point{1, 0};
        Point v{-u.y, u.x};
        // Distances along the axis from start. With start (0, 0), end (100, 0) and only the far
        // side extended, the band runs from 0 to 100 + big.
        double a = before ? -big : 0, b = after ? len + big : len;
        Point p0 = start + u * a + v * big, p1 = start + u * b + v * big;
        Point p2 = start + u * b - v * big, p3 = start + u * a - v * big;
        cairo_move_to(cr, p0.x, p0.y);
        cairo_line_to(cr, p1.x, p1.y);
        cairo_line_to(cr, p2.x, p2.y);
        cairo_line_to(cr, p3.x, p3.y);
        cairo_close_path(cr);
    };
    // A zero-length axis has no direction for the band, so it is drawn only when both sides extend
    // and the band is not used.
    if (len == 0 && !(before && after))
        return;
    bool dark = dark_;
    run({[&](cairo_t* cr) {
             cairo_pattern_t* p = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
             addStops(p, g, dark);
             // Padding extends both end colours, and the band clip then cuts off each side that
             // was not asked for.
             cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
             cairo_set_source(cr, p);
             cairo_save(cr);
             if (!(before && after)) {
                 cairo_new_path(cr);
                 band(cr);
                 cairo_clip(cr);
             }
             cairo_paint(cr);
             cairo_restore(cr);
             cairo_pattern_destroy(p);
         },
         (before && after) ? std::function<void(cairo_t*)>() : band});
}

void Context::drawRadialGradient(const Gradient& g,
                                 Point startCenter,
                                 double startRadius,
                                 Point endCenter,
                                 double endRadius,
                                 unsigned options) {
    if (g.colors().empty())
        return;
    bool before = options & GradientDrawsBeforeStartLocation;
    bool after = options & GradientDrawsAfterEndLocation;
    bool dark = dark_;
    run({[&](cairo_t* cr) {
             cairo_pattern_t* p = cairo_pattern_create_radial(
                 startCenter.x, startCenter.y, std::max(0.0, startRadius), endCenter.x, endCenter.y,
                 std::max(0.0, endRadius));
             addStops(p, g, dark);
             // NONE leaves both outer areas empty and PAD fills both. cairo has no setting for one
             // side, so that case is completed by hand below.
             cairo_pattern_set_extend(p, before && after ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
             cairo_set_source(cr, p);
             cairo_paint(cr);
             cairo_pattern_destroy(p);
             if (before != after) {
                 // One side extends: its end colour fills beyond that circle.
                 Color c = (before ? g.colors().front() : g.colors().back()).resolved(dark);
                 cairo_save(cr);
                 cairo_new_path(cr);
                 if (before) {
                     cairo_arc(cr, startCenter.x, startCenter.y, std::max(0.0, startRadius), 0,
                               2 * std::numbers::pi);
                 } else {
                     double x0, y0, x1, y1;
                     cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
                     cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
                     cairo_arc(cr, endCenter.x, endCenter.y, std::max(0.0, endRadius), 0,
                               2 * std::numbers::pi);
                     // The rectangle counts once and the circle inside it a second time, so
                     // even-odd leaves the circle open. The winding rule would fill it and cover
                     // the gradient.
                     cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                 }
                 setColor(cr, c);
                 cairo_fill(cr);
                 cairo_restore(cr);
             }
         },
         nullptr});
}

void Context::beginTransparencyLayer(const Rect& bounds, double opacity) {
    // The clip goes on before the group so the group is no larger than bounds.
    cairo_save(cr_);
    clipToRect(bounds);
    beginTransparencyLayer(opacity);
    state().layerClipped = true;
}

namespace {

// The device-space box of the pixels a group drew (nullopt when none, or when
// the group is not pixels).
std::optional<Rect> inkBounds(cairo_pattern_t* group) {
    cairo_surface_t* surface = nullptr;
    if (cairo_pattern_get_surface(group, &surface) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        return std::nullopt;
    }
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    // Starts inside out, so the first inked pixel sets all four edges and x1 still at −1 means
    // that nothing was found.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row =
            reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            if (row[x] >> 24) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    // An empty rectangle, not nullopt: drawShadow then sees no extent and stops, whereas nullopt
    // would make it use the whole clip.
    if (x1 < 0)
        return Rect{};
    double ox, oy;
    cairo_surface_get_device_offset(surface, &ox, &oy);
    // A group's surface covers only the clip, and its device offset is the negative of its origin:
    // for a group starting at x 100, pixel 0 gives 0 + 100. The edges are inclusive, so pixels 3
    // to 7 are 5 wide.
    return Rect{x0 - ox, y0 - oy, static_cast<double>(x1 - x0 + 1),
                static_cast<double>(y1 - y0 + 1)};
}

}  // namespace

void Context::beginTransparencyLayer(double opacity) {
    State s = state();
    State inner = s;
    inner.maskGroups = 0;
    inner.layer = true;
    // The current alpha is folded in here because the layer's own level restarts at 1. An opacity
    // of 0.5 under an alpha of 0.5 composites at 0.25; contents fading individually as well would
    // count it twice.
    inner.layerOpacity = std::clamp(opacity, 0.0, 1.0) * std::clamp(s.alpha, 0.0, 1.0);
    inner.layerBlend = s.blend;
    inner.layerShadow = s.shadow;
    inner.layerClipped = false;
    // Inside the layer: full alpha, normal blending, no shadow.
    inner.alpha = 1;
    inner.blend = BlendMode::Normal;
    inner.shadow.reset();
    cairo_push_group(cr_);
    stack_.push_back(inner);
}

void Context::endTransparencyLayer() {
    BASE_ASSERT(stack_.size() > 1 && state().layer);
    // Masks set inside the layer have groups nested in the layer's group, so they have to be
    // composited before it is popped.
    popState();
    // A copy, because the level disappears on the next line while its saved opacity, blend and
    // shadow are still needed.
    State layer = state();
    stack_.pop_back();
    cairo_pattern_t* group = cairo_pop_group(cr_);
    // Composite with the state saved at begin.
    double savedAlpha = state().alpha;
    BlendMode savedBlend = state().blend;
    std::optional<Shadow> savedShadow = state().shadow;
    // The top level is now the one outside the layer. Its values may differ from those at begin,
    // so they are swapped for this one run and put back afterwards.
    state().alpha = layer.layerOpacity;
    state().blend = layer.layerBlend;
    state().shadow = layer.layerShadow;
    Op op{[&](cairo_t* cr) {
              // The popped pattern is tied to the user space current here. drawShadow copies that
              // matrix onto its own surface, so the layer lands in the right place there too.
              cairo_set_source(cr, group);
              cairo_paint(cr);
          },
          nullptr, std::nullopt};
    // A shadow needs to know where the layer drew; looking beats blurring the clip.
    if (layer.layerShadow)
        op.deviceBounds = inkBounds(group);
    run(op);
    state().alpha = savedAlpha;
    state().blend = savedBlend;
    state().shadow = savedShadow;
    cairo_pattern_destroy(group);
    // Pairs with the extra cairo_save of the overload that takes bounds. It has to follow the pop,
    // because cairo nests groups and saves on one stack.
    if (layer.layerClipped)
        cairo_restore(cr_);
}

}  // namespace gfx
