/*
 * Paints a view tree by recursion. A view is first placed: the context moves from its superview's
 * bounds coordinates to the view's own layer, with the top-left corner at the origin. The layer is
 * then painted back to front, and the placing step runs again for the subviews. Alpha and tint
 * pass down as arguments, so a group can take over the alpha and hand 1 to its contents. Drawing a
 * backdrop is the same walk from the root, cut short by a shared stop record.
 */
#include "ui/views/ViewRenderer.h"

#include <algorithm>
#include <cmath>

#include "gfx/ImageContext.h"
#include "gfx/Path.h"
#include "ui/views/View.h"

namespace ui {

namespace {

gfx::Path layerShape(const gfx::Rect& rect, double radius) {
    if (radius <= 0)
        return gfx::Path::rect(rect);
    // Caps the radius at half the shorter side, so opposite corners cannot overlap: a 100 by 20
    // rect with radius 30 gets 10.
    double r = std::min(radius, std::min(rect.width(), rect.height()) / 2);
    return gfx::Path::roundedRect(rect, r);
}

// Whether the dark variants of dynamic colours apply below `view`.
struct AppearanceScope {
    // Keeps the old flag for the destructor, so a subview with another appearance hands its
    // parent's back before the parent paints its border and mask.
    AppearanceScope(gfx::Context& context, bool dark)
        : context_(context), previous_(context.isDark()) {
        context_.setDark(dark);
    }
    ~AppearanceScope() { context_.setDark(previous_); }
    gfx::Context& context_;
    bool previous_;
};

// While a backdrop is drawn: the view where drawing stops.
struct BackdropStop {
    const View* view = nullptr;
    bool reached = false;
};
// Null in ordinary drawing. It points at a record on renderBackdrop's stack, so it must be put
// back before that call returns.
BackdropStop* gBackdrop = nullptr;

bool backdropReached() {
    return gBackdrop && gBackdrop->reached;
}

}  // namespace

// Climbs to the root while joining the maps of the views passed: `root` still names the child when
// its transform is added, so the topmost view's own placement is left out.
void ViewRenderer::renderBackdrop(gfx::Context& context, const View& view) {
    const View* root = &view;
    gfx::AffineTransform toRoot;
    for (auto sup = view.superview(); sup; sup = sup->superview()) {
        toRoot = toRoot.concatenating(root->transformToSuperview());
        root = sup.get();
    }
    if (root == &view)
        return;  // nothing lies behind a root
    BackdropStop stop{&view, false};
    // A nested call would replace the pointer, so the outer record is kept and put back for the
    // walk still under way.
    BackdropStop* outer = gBackdrop;
    gBackdrop = &stop;
    context.save();
    // The walk draws in root space; the inverse map makes it land in `view`'s own coordinates.
    context.concat(toRoot.inverted());
    renderRoot(context, *root);
    context.restore();
    gBackdrop = outer;
}

void ViewRenderer::renderView(gfx::Context& context, const View& view) {
    renderPlaced(context, view, 1,
                 view.superview() ? view.superview()->tintColor() : gfx::Color::tintColor());
}

void ViewRenderer::renderRoot(gfx::Context& context, const View& view) {
    context.save();
    // Going straight to renderLayer is what skips the placement and the hidden test. The view's
    // own alpha still counts, because renderLayer reads it from the presentation.
    renderLayer(context, view, view.presentation(), 1, view.tintColor());
    context.restore();
}

void ViewRenderer::renderPlaced(gfx::Context& context,
                                const View& view,
                                double inheritedAlpha,
                                const gfx::Color& inheritedTint) {
    // Tested before hidden and alpha, so the walk also ends at a target that is itself hidden.
    if (gBackdrop) {
        if (gBackdrop->reached)
            return;
        if (&view == gBackdrop->view) {
            gBackdrop->reached = true;
            return;
        }
    }
    if (view.hidden_)
        return;
    // A model alpha of 0 is not enough to skip a view with animations: halfway through a fade to 0
    // it still shows. The presentation alpha decides below.
    if (view.alpha_ <= 0 && view.animations_.empty())
        return;
    View::Presentation p = view.presentation();
    if (p.alpha <= 0)
        return;
    context.save();
    // The transform is applied between the two moves, so it turns and scales about the centre.
    // Untransformed, a 40 by 20 layer centred on (100, 50) gets its origin at (80, 40).
    context.translateBy(p.center.x, p.center.y);
    if (!p.transform.isIdentity())
        context.concat(p.transform);
    context.translateBy(-p.bounds.size.width / 2, -p.bounds.size.height / 2);
    renderLayer(context, view, p, inheritedAlpha,
                view.tintColor_ ? *view.tintColor_ : inheritedTint);
    context.restore();
}

// Starts from the view's own rect and grows by the extent of each visible subview, recursively. A
// clipping view ends the recursion, as nothing below it can show outside.
gfx::Rect ViewRenderer::extent(const View& view, const View::Presentation& p) {
    gfx::Rect area{{0, 0}, p.bounds.size};
    if (view.clipsToBounds_)
        return area;
    for (const auto& sub : view.subviews_) {
        if (sub->hidden_)
            continue;
        View::Presentation sp = sub->presentation();
        if (sp.alpha <= 0)
            continue;
        // The same mapping as renderPlaced, with the parent's bounds origin taken off. With that
        // origin at zero, a 20 by 20 subview centred on (5, 5) covers -5 to 15, so the area grows
        // to start at -5.
        gfx::AffineTransform place =
            gfx::AffineTransform::translation(-sp.bounds.size.width / 2, -sp.bounds.size.height / 2)
                .concatenating(sp.transform)
                .concatenating(gfx::AffineTransform::translation(sp.center.x - p.bounds.origin.x,
                                                                 sp.center.y - p.bounds.origin.y));
        area = area.unionWith(place.apply(extent(*sub, sp)));
    }
    return area;
}

bool ViewRenderer::drawCached(gfx::Context& context,
                              const View& view,
                              const View::Presentation& p,
                              const gfx::Color& tint) {
    // Only pixel for pixel: unrotated, one scale, on whole device pixels.
    gfx::AffineTransform m = context.currentTransform();
    double scale = m.a;
    auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
    gfx::Size size = p.bounds.size;
    // At scale 2 a width of 33.5 is 67 device pixels and passes; 33.25 would be 66.5, so the
    // caller draws directly instead.
    if (m.b != 0 || m.c != 0 || scale <= 0 || m.d != scale || !whole(m.tx) || !whole(m.ty) ||
        !whole(size.width * scale) || !whole(size.height * scale) || size.isEmpty())
        return false;
    View& v = const_cast<View&>(view);
    auto& cache = v.drawingCache_;
    bool dark = context.isDark();
    // All that the drawing was made with is compared, including the bounds origin, so scrolling
    // redraws. The position in the superview is not compared: a view moved by whole pixels reuses
    // its image.
    if (!cache || !cache->image || v.needsDisplay_ || cache->size != size ||
        cache->origin != p.bounds.origin || cache->scale != scale || cache->dark != dark ||
        cache->tint != tint) {
        if (!cache)
            cache = std::make_unique<View::DrawingCache>();
        // The same pixels are drawn again when the size and scale hold.
        // An opaque view paints all of its bounds, so its image needs no alpha
        // and is copied rather than blended.
        bool opaque = v.isOpaque();
        // A change of origin, tint or appearance draws into the existing target. The image is
        // fetched only along with a new target, so it must go on showing what is drawn there
        // later.
        if (!cache->target || cache->size != size || cache->scale != scale ||
            cache->target->isOpaque() != opaque) {
            cache->target = std::make_unique<gfx::ImageContext>(size, scale, opaque);
            cache->image = cache->target->liveImage();
        }
        gfx::Context& c = cache->target->context();
        c.save();
        // An opaque view paints over all of the last drawing.
        if (!opaque)
            c.clearRect({{0, 0}, size});
        AppearanceScope appearance(c, dark);
        c.setTintColor(tint);
        c.clipToRect({{0, 0}, size});
        c.translateBy(-p.bounds.origin.x, -p.bounds.origin.y);
        v.draw(c, p.bounds);
        c.restore();
        // Stored after the comparisons above, which need the values of the last drawing.
        // needsDisplay_ is left for renderLayer to clear.
        cache->size = size;
        cache->origin = p.bounds.origin;
        cache->scale = scale;
        cache->dark = dark;
        cache->tint = tint;
    }
    context.drawImage(*cache->image, {{0, 0}, size});
    return true;
}

// Expects the origin at the layer's top-left corner. Up to two levels of state are saved: an outer
// one for the group's alpha, blend mode and shadow, and an inner one for what is painted inside.
void ViewRenderer::renderLayer(gfx::Context& context,
                               const View& view,
                               const View::Presentation& p,
                               double inheritedAlpha,
                               const gfx::Color& tint) {
    double alpha = std::clamp(p.alpha, 0.0, 1.0);
    const gfx::Rect layer{{0, 0}, p.bounds.size};
    AppearanceScope appearance(context, view.traitCollection_.isDark());

    bool blend = view.compositingFilter_ && *view.compositingFilter_ != gfx::BlendMode::Normal;
    bool shadow = p.shadowOpacity > 0;
    bool mask = view.maskView_ != nullptr;
    // A view whose cached drawing is all it paints fades that one image:
    // the same as fading a group of it, without the group.
    bool onlyCachedDrawing = view.cachesDrawing_ && view.subviews_.empty() && !blend && !shadow &&
                             !mask &&
                             !(p.backgroundColor && p.backgroundColor->alphaComponent() > 0) &&
                             !view.backgroundPatternImage_ && !(p.borderWidth > 0);
    // With an inherited alpha of 0.5 and an own alpha of 0.5, a group paints its contents at 1 and
    // is faded once to 0.25. Without a group each step and subview gets 0.25, and overlapping
    // parts show through each other.
    bool groupOpacity = view.allowsGroupOpacity_ && alpha < 1 && !onlyCachedDrawing;
    bool offscreen = groupOpacity || blend || shadow || mask;

    // Without a group each drawing step carries the multiplied alpha; with one,
    // the group is faded once as a whole.
    double innerAlpha = offscreen && groupOpacity ? 1 : inheritedAlpha * alpha;
    if (offscreen) {
        context.save();
        // The context may still hold an ancestor's alpha, which inheritedAlpha already includes;
        // keeping both would fade twice.
        context.setAlpha(1);
        if (blend)
            context.setBlendMode(*view.compositingFilter_);
        // Set before the group begins, so the finished group casts one shadow rather than each
        // part its own. A given shadow path is handled separately inside.
        if (shadow && !view.shadowPath_) {
            context.setShadow(p.shadowOffset, p.shadowRadius,
                              p.shadowColor.multipliedAlpha(std::clamp(p.shadowOpacity, 0.0, 1.0)));
        }
        // The group covers only what the subtree can paint, not the whole target.
        gfx::Rect area = extent(view, p);
        if (shadow) {
            // Shadow offset and radius are not scaled by the user transform, so the reach is
            // divided by its scale. Radius 3 and offset (0, 3) reach 9; at scale 2 the area grows
            // by 9 / 2 + 1 = 5.5 on each side.
            gfx::AffineTransform toBase = context.userTransform();
            double scale = std::sqrt(std::abs(toBase.determinant()));
            double reach =
                2 * std::max(0.0, p.shadowRadius) +
                std::max(std::abs(p.shadowOffset.width), std::abs(p.shadowOffset.height));
            area = area.insetBy(-reach / (scale > 0 ? scale : 1) - 1,
                                -reach / (scale > 0 ? scale : 1) - 1);
        }
        context.beginTransparencyLayer(area, groupOpacity ? inheritedAlpha * alpha : 1);
        // Shadow and blend mode belong to the group as a whole; left on, they would act on each
        // step inside it too.
        context.clearShadow();
        context.setBlendMode(gfx::BlendMode::Normal);
    }
    context.save();
    context.setAlpha(innerAlpha);
    context.setTintColor(tint);

    if (shadow && view.shadowPath_) {
        // Only the shadow of the given shape: draw the shape far outside the
        // clip and throw its shadow back into place.
        constexpr double kAway = 100000;
        // The shape moves in user space but the shadow offset does not, so the distance is
        // converted first. At scale 2 the shape lies 200000 away, and the offset takes off just
        // that.
        gfx::AffineTransform toBase = context.userTransform();
        gfx::Size away = toBase.apply(gfx::Size{kAway, 0});
        context.save();
        context.setShadow({p.shadowOffset.width - away.width, p.shadowOffset.height - away.height},
                          p.shadowRadius,
                          p.shadowColor.multipliedAlpha(std::clamp(p.shadowOpacity, 0.0, 1.0)));
        context.setFillColor(gfx::Color::black());
        context.fillPath(view.shadowPath_->applying(gfx::AffineTransform::translation(kAway, 0)));
        context.restore();
    }

    // Clipping starts after the shadow, which would otherwise be cut off at the layer's edge. It
    // then holds for the background, content, subviews and border.
    if (view.clipsToBounds_)
        context.clip(layerShape(layer, p.cornerRadius));

    if (p.backgroundColor && p.backgroundColor->alphaComponent() > 0) {
        context.setFillColor(*p.backgroundColor);
        if (p.cornerRadius > 0) {
            context.fillPath(layerShape(layer, p.cornerRadius));
        } else {
            context.fillRect(layer);
        }
    }
    if (view.backgroundPatternImage_) {
        // The image fills a plain rect, so rounded corners need a clip of their own, undone before
        // the view's drawing.
        context.save();
        if (p.cornerRadius > 0)
            context.clip(layerShape(layer, p.cornerRadius));
        // A resizable image without caps tiles from its origin at its scale.
        context.drawImage(
            *view.backgroundPatternImage_->resizable({}, gfx::ImageResizingMode::Tile), layer);
        context.restore();
    }

    // The view's own drawing lands in a bounds-sized backing, so it never
    // spills outside the bounds.
    if (!view.cachesDrawing_ || !drawCached(context, view, p, tint)) {
        // A caching view's drawing is one image even where it cannot be
        // cached: an alpha fades it whole.
        bool asOne = view.cachesDrawing_ && context.alpha() < 1;
        context.save();
        context.clipToRect(layer);
        if (asOne)
            context.beginTransparencyLayer(layer, 1);
        context.translateBy(-p.bounds.origin.x, -p.bounds.origin.y);
        const_cast<View&>(view).draw(context, p.bounds);
        if (asOne)
            context.endTransparencyLayer();
        context.restore();
    }
    // Cleared on the cached and the direct path alike, and only after drawing, because drawCached
    // reads it to find a stale image.
    const_cast<View&>(view).needsDisplay_ = false;

    if (!view.subviews_.empty()) {
        // The bounds origin scrolls the subviews but not the layer: with origin (0, 30), content
        // at y 30 shows at the top. The restore keeps the border in place.
        context.save();
        context.translateBy(-p.bounds.origin.x, -p.bounds.origin.y);
        for (const auto& sub : view.subviews_) {
            if (backdropReached())
                break;
            renderPlaced(context, *sub, innerAlpha, tint);
        }
        context.restore();
    }

    // The border is painted over the subviews, so it is not part of a backdrop that ended among
    // them.
    if (p.borderWidth > 0 && p.borderColor.alphaComponent() > 0 && !backdropReached()) {
        double w = p.borderWidth;
        // A stroke is centred on its path, so insetting by half the width keeps it inside the
        // layer. Width 4 and radius 10 give a path inset by 2 with radius 8, whose outer edge has
        // radius 10 again.
        gfx::Rect edge = layer.insetBy(w / 2, w / 2);
        if (!edge.isNull()) {
            gfx::StrokeStyle style;
            style.lineWidth = w;
            context.setStrokeColor(p.borderColor);
            context.strokePath(layerShape(edge, std::max(0.0, p.cornerRadius - w / 2)), style);
        }
    }

    // Comes last, since it cuts all that the group holds so far. A mask always forces the outer
    // group, so what was on the target before stays untouched. The mask is drawn as a group too:
    // applied part by part, each part would erase what lies under the others.
    if (mask) {
        // Keep what lies under the mask's opaque parts.
        context.save();
        context.setAlpha(1);
        context.setBlendMode(gfx::BlendMode::DestinationIn);
        context.beginTransparencyLayer(extent(view, p), 1);
        context.setBlendMode(gfx::BlendMode::Normal);
        context.translateBy(-p.bounds.origin.x, -p.bounds.origin.y);
        renderPlaced(context, *view.maskView_, 1, tint);
        context.endTransparencyLayer();
        context.restore();
    }

    // The inner state must go before the group ends; the outer restore then drops the alpha,
    // shadow and blend mode set for it.
    context.restore();
    if (offscreen) {
        context.endTransparencyLayer();
        context.restore();
    }
}

}  // namespace ui
