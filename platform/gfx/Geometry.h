/*
 * Supplies the value types for layout and drawing arithmetic, with nearly everything computed
 * inline and without shared state. Rectangles may be stored with negative sizes, so their
 * operations go through the normalised edges minX() to maxY() instead of the raw fields. A null
 * rectangle passes through most operations as a marker for "nothing", and is tested first because
 * arithmetic on its infinite origin would be meaningless. Transforms compose by matrix product,
 * and the order of the operands decides which step a point meets first.
 */
#pragma once
// Plane geometry in points (double precision): Point, Size, Rect, EdgeInsets,
// DirectionalEdgeInsets and AffineTransform. Plain values; y grows downwards.

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace gfx {

struct Point {
    double x = 0;
    double y = 0;

    constexpr Point() = default;
    constexpr Point(double x_, double y_) : x(x_), y(y_) {}
    static constexpr Point zero() { return {}; }

    constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator*(double s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Point&) const = default;
    // std::hypot avoids the overflow and underflow that squaring very large or small differences
    // could cause.
    double distanceTo(Point o) const { return std::hypot(x - o.x, y - o.y); }
};

struct Size {
    double width = 0;
    double height = 0;

    constexpr Size() = default;
    constexpr Size(double w, double h) : width(w), height(h) {}
    static constexpr Size zero() { return {}; }

    constexpr Size operator*(double s) const { return {width * s, height * s}; }
    constexpr bool operator==(const Size&) const = default;
    // A negative dimension counts as empty here, unlike in Rect::isEmpty(), where only an exact
    // zero does.
    constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
};

// Insets from each edge of a rectangle; positive values shrink it.
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    constexpr EdgeInsets() = default;
    // Arguments run anticlockwise from the top: top, left, bottom, right.
    constexpr EdgeInsets(double t, double l, double b, double r)
        : top(t), left(l), bottom(b), right(r) {}
    static constexpr EdgeInsets zero() { return {}; }
    static constexpr EdgeInsets uniform(double v) { return {v, v, v, v}; }

    constexpr double horizontal() const { return left + right; }
    constexpr double vertical() const { return top + bottom; }
    constexpr bool operator==(const EdgeInsets&) const = default;
};

// Insets named by writing direction: leading is left in left-to-right text and
// right in right-to-left text.
struct DirectionalEdgeInsets {
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;

    constexpr DirectionalEdgeInsets() = default;
    constexpr DirectionalEdgeInsets(double t, double l, double b, double tr)
        : top(t), leading(l), bottom(b), trailing(tr) {}
    // Only the horizontal pair swaps: leading 8 and trailing 2 become left 2 and right 8 in
    // right-to-left text.
    constexpr EdgeInsets resolved(bool rightToLeft) const {
        return rightToLeft ? EdgeInsets{top, trailing, bottom, leading}
                           : EdgeInsets{top, leading, bottom, trailing};
    }
    // The inverse of resolved(): converting there and back with the same direction flag restores
    // the original insets.
    static constexpr DirectionalEdgeInsets from(const EdgeInsets& e, bool rightToLeft) {
        return rightToLeft ? DirectionalEdgeInsets{e.top, e.right, e.bottom, e.left}
                           : DirectionalEdgeInsets{e.top, e.left, e.bottom, e.right};
    }
    constexpr bool operator==(const DirectionalEdgeInsets&) const = default;
};

// Because y grows downwards, MinY is the top edge and MaxY the bottom one.
enum class RectEdge { MinX, MinY, MaxX, MaxY };

// A rectangle by origin and size. A negative size is allowed and read through
// standardized(); the null rectangle (infinite origin) is what an empty
// intersection answers.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(double x, double y, double w, double h) : origin(x, y), size(w, h) {}
    static constexpr Rect zero() { return {}; }
    // Not the same as zero(), which is an empty rectangle at a real position and still counts in
    // unionWith().
    static constexpr Rect null() {
        constexpr double inf = std::numeric_limits<double>::infinity();
        return {inf, inf, 0, 0};
    }
    // Spans from minus to plus a quarter of the largest double, so that maxX() and width() stay
    // finite. Its origin is finite too, so isNull() is false.
    static constexpr Rect infinite() {
        constexpr double big = std::numeric_limits<double>::max() / 2;
        return {-big / 2, -big / 2, big, big};
    }

    constexpr double x() const { return origin.x; }
    constexpr double y() const { return origin.y; }
    constexpr double width() const { return size.width < 0 ? -size.width : size.width; }
    constexpr double height() const { return size.height < 0 ? -size.height : size.height; }
    // With a negative width the origin is the right edge: x 10 and width -4 give minX 6, maxX 10
    // and width() 4.
    constexpr double minX() const { return size.width < 0 ? origin.x + size.width : origin.x; }
    constexpr double minY() const { return size.height < 0 ? origin.y + size.height : origin.y; }
    constexpr double maxX() const { return minX() + width(); }
    constexpr double maxY() const { return minY() + height(); }
    constexpr double midX() const { return minX() + width() / 2; }
    constexpr double midY() const { return minY() + height() / 2; }
    constexpr Point center() const { return {midX(), midY()}; }

    // One infinite coordinate is enough, and the size is not looked at.
    constexpr bool isNull() const {
        return origin.x == std::numeric_limits<double>::infinity() ||
               origin.y == std::numeric_limits<double>::infinity();
    }
    // A negative size is not empty, since it still covers an area once normalised.
    constexpr bool isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }
    // Compares stored fields, so {10, 0, -4, 5} and {6, 0, 4, 5} differ although they cover the
    // same area. Standardize both first to compare areas.
    constexpr bool operator==(const Rect&) const = default;

    constexpr Rect standardized() const {
        if (isNull())
            return *this;
        return {minX(), minY(), width(), height()};
    }
    // The smallest rectangle with integral edges that contains this one.
    Rect integral() const {
        if (isNull())
            return *this;
        // Both edges are rounded outwards before the size is taken; rounding the width alone could
        // cut off the far edge. Edges 0.2 and 1.7 become 0 and 2, so a width of 1.5 grows to 2.
        double x0 = std::floor(minX()), y0 = std::floor(minY());
        double x1 = std::ceil(maxX()), y1 = std::ceil(maxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // Moves opposite edges by the same amount; negative values grow the rectangle. Insetting a 10
    // x 10 rectangle by 5 leaves a zero-sized one at its centre, while 6 would give size -2 and
    // answers null.
    constexpr Rect insetBy(double dx, double dy) const {
        if (isNull())
            return *this;
        Rect r{minX() + dx, minY() + dy, width() - 2 * dx, height() - 2 * dy};
        return (r.size.width < 0 || r.size.height < 0) ? null() : r;
    }
    // Each edge moves on its own: {0, 0, 100, 50} with top 10, left 5, bottom 0 and right 15
    // becomes {5, 10, 80, 40}.
    constexpr Rect insetBy(const EdgeInsets& e) const {
        if (isNull())
            return *this;
        return {minX() + e.left, minY() + e.top, width() - e.left - e.right,
                height() - e.top - e.bottom};
    }
    // Moves the raw origin and keeps the sign of the size, unlike the inset methods, which answer
    // normalised rectangles.
    constexpr Rect offsetBy(double dx, double dy) const {
        if (isNull())
            return *this;
        return {origin.x + dx, origin.y + dy, size.width, size.height};
    }
    Rect unionWith(const Rect& o) const {
        // Null is the neutral element, so a running union can start from null(). Starting from
        // zero() would pull the point (0, 0) into the result.
        if (isNull())
            return o.standardized();
        if (o.isNull())
            return standardized();
        double x0 = std::min(minX(), o.minX()), y0 = std::min(minY(), o.minY());
        double x1 = std::max(maxX(), o.maxX()), y1 = std::max(maxY(), o.maxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // The common part, or the null rectangle when they do not overlap.
    Rect intersection(const Rect& o) const {
        if (isNull() || o.isNull())
            return null();
        double x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
        double x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
        // The strict comparison lets rectangles that only touch through: {0, 0, 10, 10} and {10,
        // 0, 5, 5} meet in {10, 0, 0, 5}, which is empty but not null.
        if (x1 < x0 || y1 < y0)
            return null();
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // Stricter than a non-null intersection: sharing just an edge or a corner does not count as
    // overlap.
    bool intersects(const Rect& o) const {
        Rect i = intersection(o);
        return !i.isNull() && !i.isEmpty();
    }
    // Half-open: the max edges are outside.
    constexpr bool contains(Point p) const {
        // A point on the border between two adjacent rectangles therefore belongs to just one of
        // them, and a rectangle of zero width or height contains no point.
        return !isNull() && p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    // Edges are compared inclusively, so a rectangle contains itself, in contrast to the half-open
    // point test.
    bool contains(const Rect& o) const {
        if (isNull() || o.isNull())
            return false;
        return o.minX() >= minX() && o.maxX() <= maxX() && o.minY() >= minY() && o.maxY() <= maxY();
    }
    // Cuts `amount` off the given edge: {slice, remainder}.
    std::pair<Rect, Rect> divide(double amount, RectEdge edge) const {
        Rect r = standardized();
        if (r.isNull())
            return {null(), null()};
        // Limited to the extent across the chosen edge, so neither part gets a negative size;
        // asking for more than there is gives the whole rectangle and an empty remainder.
        amount =
            std::clamp(amount, 0.0,
                       (edge == RectEdge::MinX || edge == RectEdge::MaxX) ? r.width() : r.height());
        switch (edge) {
            case RectEdge::MinX:
                return {{r.minX(), r.minY(), amount, r.height()},
                        {r.minX() + amount, r.minY(), r.width() - amount, r.height()}};
            case RectEdge::MaxX:
                // For {0, 0, 100, 20}, cutting 30 off MaxX gives the slice {70, 0, 30, 20} and the
                // remainder {0, 0, 70, 20}.
                return {{r.maxX() - amount, r.minY(), amount, r.height()},
                        {r.minX(), r.minY(), r.width() - amount, r.height()}};
            case RectEdge::MinY:
                return {{r.minX(), r.minY(), r.width(), amount},
                        {r.minX(), r.minY() + amount, r.width(), r.height() - amount}};
            case RectEdge::MaxY:
                return {{r.minX(), r.maxY() - amount, r.width(), amount},
                        {r.minX(), r.minY(), r.width(), r.height() - amount}};
        }
        // Reached only when the edge holds none of the four named values.
        return {r, null()};
    }
};

// A 2-D affine map: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
// t1.concatenating(t2) applies t1 first, then t2; translatedBy/scaledBy/rotatedBy
// apply the new step before the existing transform (as a drawing context does).
struct AffineTransform {
    // The defaults form the identity, which isIdentity() and identity() rely on.
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}
    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static constexpr AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Positive angles (radians) turn +x towards +y (clockwise on screen).
    static AffineTransform rotation(double angle) {
        double s = std::sin(angle), co = std::cos(angle);
        // At a quarter turn the sine is 1 and the cosine about 0, so (1, 0) maps to (0, 1),
        // downwards on screen.
        return {co, s, -s, co, 0, 0};
    }

    constexpr bool isIdentity() const { return *this == AffineTransform{}; }
    constexpr bool operator==(const AffineTransform&) const = default;

    // Order matters: translation(10, 0) followed by scale(2, 2) takes x 1 to 11 and then 22,
    // because the translation is scaled as well.
    constexpr AffineTransform concatenating(const AffineTransform& t) const {
        return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
                c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
    }
    constexpr AffineTransform translatedBy(double x, double y) const {
        return translation(x, y).concatenating(*this);
    }
    // Here the scale comes first: translation(10, 0).scaledBy(2, 2) takes x 1 to 2 and then 12,
    // leaving the existing offset unscaled.
    constexpr AffineTransform scaledBy(double sx, double sy) const {
        return scale(sx, sy).concatenating(*this);
    }
    AffineTransform rotatedBy(double angle) const { return rotation(angle).concatenating(*this); }

    // The factor by which areas grow; a negative value means the map mirrors.
    constexpr double determinant() const { return a * d - b * c; }
    constexpr bool isInvertible() const { return determinant() != 0; }
    // The inverse; a singular transform answers itself unchanged.
    constexpr AffineTransform inverted() const {
        // Only an exact zero is refused, so call isInvertible() first where a singular map must be
        // told apart. For a = 2, d = 4, tx = 10, ty = 8 the determinant is 8 and the inverse has a
        // 0.5, d 0.25, tx -5, ty -2.
        double det = determinant();
        if (det == 0)
            return *this;
        return {
            d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }

    constexpr Point apply(Point p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    // Sizes are vectors: no translation.
    constexpr Size apply(Size s) const {
        // Components can turn negative: a quarter turn takes 10 x 4 to about -4 x 10.
        return {a * s.width + c * s.height, b * s.width + d * s.height};
    }
    // The bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const {
        // Infinity times a zero coefficient is NaN, so a null rectangle must not reach the
        // arithmetic below.
        if (r.isNull())
            return r;
        // All four corners are needed, since rotation or shear can make any of them the extreme. A
        // quarter turn of {0, 0, 10, 4} gives about {-4, 0, 4, 10}.
        Point p[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                      apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
        double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const Point& q : p) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

}  // namespace gfx
