#pragma once
// A vector path: subpaths of lines, arcs, quadratic and cubic curves, with the
// fill rule and stroke settings it is filled and stroked with. A value; it does
// not draw itself (Context::fillPath / strokePath do).

#include <vector>

#include "gfx/Geometry.h"

typedef struct _cairo cairo_t;

namespace gfx {

enum class FillRule { NonZero, EvenOdd };
enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

// How a path is stroked.
struct StrokeStyle {
    double lineWidth = 1;
    LineCap lineCap = LineCap::Butt;
    LineJoin lineJoin = LineJoin::Miter;
    double miterLimit = 10;
    std::vector<double> dashes;  // on/off lengths; empty is a solid line
    double dashPhase = 0;
    bool operator==(const StrokeStyle&) const = default;
};

// Corner radii of a rounded rectangle.
struct CornerRadii {
    double topLeft = 0;
    double topRight = 0;
    double bottomRight = 0;
    double bottomLeft = 0;
    constexpr CornerRadii() = default;
    constexpr explicit CornerRadii(double all)
        : topLeft(all), topRight(all), bottomRight(all), bottomLeft(all) {}
    constexpr CornerRadii(double tl, double tr, double br, double bl)
        : topLeft(tl), topRight(tr), bottomRight(br), bottomLeft(bl) {}
    bool operator==(const CornerRadii&) const = default;
};

// Which corners of a rectangle are rounded.
enum RectCorner : unsigned {
    RectCornerTopLeft = 1,
    RectCornerTopRight = 2,
    RectCornerBottomLeft = 4,
    RectCornerBottomRight = 8,
    RectCornerAll = 15,
};

struct PathElement {
    enum class Type { MoveTo, LineTo, QuadCurveTo, CurveTo, Close };
    Type type = Type::MoveTo;
    Point points[3];  // MoveTo/LineTo: [0]; QuadCurveTo: control, end; CurveTo: c1, c2, end
    bool operator==(const PathElement& o) const;
};

class Path {
  public:
    Path() = default;

    // Shapes.
    static Path rect(const Rect& r);
    static Path oval(const Rect& r);
    static Path roundedRect(const Rect& r, double cornerRadius);
    static Path roundedRect(const Rect& r, const CornerRadii& radii);
    static Path roundedRect(const Rect& r, unsigned corners, Size radii);
    static Path arc(Point center,
                    double radius,
                    double startAngle,
                    double endAngle,
                    bool clockwise);
    static Path line(Point from, Point to);

    // Building. Angles are radians from +x; clockwise means increasing angle on
    // screen (y down). A segment without a current point starts one at its start.
    void moveTo(Point p);
    void lineTo(Point p);
    void quadCurveTo(Point control, Point end);
    void curveTo(Point control1, Point control2, Point end);
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    // The arc of `radius` tangent to the lines current→p1 and p1→p2 (a line joins
    // the current point to the arc's start).
    void addArcTo(Point p1, Point p2, double radius);
    void close();
    void addRect(const Rect& r);
    void addOval(const Rect& r);
    void addRoundedRect(const Rect& r, const CornerRadii& radii);
    void addPath(const Path& other);
    void addPath(const Path& other, const AffineTransform& t);
    void removeAllPoints();

    // Reading.
    const std::vector<PathElement>& elements() const { return elements_; }
    bool isEmpty() const { return elements_.empty(); }
    bool hasCurrentPoint() const { return hasCurrent_; }
    Point currentPoint() const { return current_; }
    // The tight bounds of the curves (null for an empty path).
    Rect bounds() const;
    // The bounds of every point, control points included.
    Rect controlPointBounds() const;
    // Whether the point lies inside the fill with the path's fill rule.
    bool contains(Point p) const;
    bool contains(Point p, FillRule rule) const;
    // Whether the point lies on the stroke with the path's stroke style.
    bool strokeContains(Point p) const;

    // Transforming.
    void apply(const AffineTransform& t);
    Path applying(const AffineTransform& t) const;
    Path reversed() const;
    // The curves replaced by line segments within `tolerance` points.
    Path flattened(double tolerance = 0.1) const;
    // The area the stroke would cover, as a path filled non-zero (for clipping,
    // hit testing or filling): dashes, joins and caps included.
    Path strokedOutline() const;
    Path strokedOutline(const StrokeStyle& style) const;

    // Fill and stroke settings.
    FillRule fillRule() const { return fillRule_; }
    void setFillRule(FillRule r) { fillRule_ = r; }
    bool usesEvenOddFillRule() const { return fillRule_ == FillRule::EvenOdd; }
    void setUsesEvenOddFillRule(bool b) { fillRule_ = b ? FillRule::EvenOdd : FillRule::NonZero; }
    const StrokeStyle& strokeStyle() const { return stroke_; }
    void setStrokeStyle(const StrokeStyle& s) { stroke_ = s; }
    double lineWidth() const { return stroke_.lineWidth; }
    void setLineWidth(double w) { stroke_.lineWidth = w; }
    LineCap lineCap() const { return stroke_.lineCap; }
    void setLineCap(LineCap c) { stroke_.lineCap = c; }
    LineJoin lineJoin() const { return stroke_.lineJoin; }
    void setLineJoin(LineJoin j) { stroke_.lineJoin = j; }
    double miterLimit() const { return stroke_.miterLimit; }
    void setMiterLimit(double m) { stroke_.miterLimit = m; }
    void setLineDash(std::vector<double> dashes, double phase = 0) {
        stroke_.dashes = std::move(dashes);
        stroke_.dashPhase = phase;
    }

    // Replaces cairo's current path with this one.
    void appendTo(cairo_t* cr) const;

    bool operator==(const Path& o) const {
        return elements_ == o.elements_ && fillRule_ == o.fillRule_ && stroke_ == o.stroke_;
    }

  private:
    void ensureCurrent(Point p);

    std::vector<PathElement> elements_;
    Point current_;
    Point subpathStart_;
    bool hasCurrent_ = false;
    FillRule fillRule_ = FillRule::NonZero;
    StrokeStyle stroke_;
};

}  // namespace gfx
