/*
 * Keeps a shape as a list of move, line, quadratic, cubic and close elements and answers geometric
 * questions about it. The compound builders go through moveTo, lineTo, quadCurveTo, curveTo and
 * close, which append an element and keep the current point and subpath start in step. Hit tests
 * and flattening replay the elements into a per-thread cairo context through appendTo. A stroke's
 * outline is made here instead: flatten, split into polylines, dash, then one polygon per segment
 * plus joins and caps, left overlapping under the non-zero rule.
 */
#include "gfx/Path.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Control distance of a quarter circle drawn as one cubic.
constexpr double kQuarterArc = 0.5522847498307936;

Point lerp(Point a, Point b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
// Positive when b points clockwise from a on screen, where y grows downwards; joins, polygons and
// addArcTo read the direction of a turn from this sign.
double cross(Point a, Point b) {
    return a.x * b.y - a.y * b.x;
}
double dot(Point a, Point b) {
    return a.x * b.x + a.y * b.y;
}
double length(Point a) {
    return std::hypot(a.x, a.y);
}
Point normalized(Point a) {
    double l = length(a);
    return l > 0 ? Point{a.x / l, a.y / l} : Point{};
}

// A scratch cairo context for geometric queries (no pixels are touched).
cairo_t* scratchContext() {
    // One context per thread, so callers need no lock but must finish with it before asking again.
    // Only path and matrix are reset here; a caller that changes tolerance or dashes puts them
    // back itself.
    thread_local struct Scratch {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
        cairo_t* cr = cairo_create(surface);
        ~Scratch() {
            cairo_destroy(cr);
            cairo_surface_destroy(surface);
        }
    } scratch;
    cairo_new_path(scratch.cr);
    cairo_identity_matrix(scratch.cr);
    return scratch.cr;
}

cairo_line_cap_t cairoCap(LineCap c) {
    switch (c) {
        case LineCap::Butt:
            return CAIRO_LINE_CAP_BUTT;
        case LineCap::Round:
            return CAIRO_LINE_CAP_ROUND;
        case LineCap::Square:
            return CAIRO_LINE_CAP_SQUARE;
    }
    return CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t cairoJoin(LineJoin j) {
    switch (j) {
        case LineJoin::Miter:
            return CAIRO_LINE_JOIN_MITER;
        case LineJoin::Round:
            return CAIRO_LINE_JOIN_ROUND;
        case LineJoin::Bevel:
            return CAIRO_LINE_JOIN_BEVEL;
    }
    return CAIRO_LINE_JOIN_MITER;
}

void applyStroke(cairo_t* cr, const StrokeStyle& s) {
    cairo_set_line_width(cr, s.lineWidth);
    cairo_set_line_cap(cr, cairoCap(s.lineCap));
    cairo_set_line_join(cr, cairoJoin(s.lineJoin));
    cairo_set_miter_limit(cr, s.miterLimit);
    cairo_set_dash(cr, s.dashes.empty() ? nullptr : s.dashes.data(),
                   static_cast<int>(s.dashes.size()), s.dashPhase);
}

// Extremes of one coordinate of a cubic on t in (0, 1).
void cubicExtrema(double p0, double p1, double p2, double p3, std::vector<double>& ts) {
    // The derivative divided by 3 is a·t² + b·t + c, and its roots are the candidates; the caller
    // drops those outside 0…1. For 0, 10, 10, 0 a is 0, b is -20 and c is 10, so the linear case
    // gives t = 0.5.
    double a = -p0 + 3 * p1 - 3 * p2 + p3;
    double b = 2 * (p0 - 2 * p1 + p2);
    double c = p1 - p0;
    // The quadratic formula would divide by nearly zero here. If b vanishes as well, the
    // coordinate runs evenly and has no turning point.
    if (std::abs(a) < 1e-12) {
        if (std::abs(b) > 1e-12)
            ts.push_back(-c / b);
        return;
    }
    double disc = b * b - 4 * a * c;
    if (disc < 0)
        return;
    double sq = std::sqrt(disc);
    ts.push_back((-b + sq) / (2 * a));
    ts.push_back((-b - sq) / (2 * a));
}

Point cubicAt(Point p0, Point p1, Point p2, Point p3, double t) {
    double u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

// One subpath made of straight pieces. When closed, the last point is not a repeat of the first;
// the closing edge is implied.
struct Polyline {
    std::vector<Point> points;
    bool closed = false;
    bool hasSegment = false;  // a lone move draws nothing; a zero-length line draws caps
};

std::vector<Polyline> flatPolylines(const Path& flat) {
    std::vector<Polyline> out;
    Point restart;
    for (const PathElement& e : flat.elements()) {
        switch (e.type) {
            case PathElement::Type::MoveTo:
                out.push_back({{e.points[0]}, false, false});
                restart = e.points[0];
                break;
            case PathElement::Type::LineTo:
                // A segment after a close starts again at the subpath's start.
                if (out.empty() || out.back().closed)
                    out.push_back({{restart}, false, false});
                // Set before the check for a repeated point, so a line that goes nowhere survives
                // as a single point for strokedOutline.
                out.back().hasSegment = true;
                if (out.back().points.back() != e.points[0])
                    out.back().points.push_back(e.points[0]);
                break;
            case PathElement::Type::Close:
                if (!out.empty() && !out.back().closed) {
                    Polyline& p = out.back();
                    // The flag already implies the closing edge, so an explicit return to the
                    // start would leave a zero-length segment with no direction for its joins.
                    if (p.points.size() > 1 && p.points.back() == p.points.front())
                        p.points.pop_back();
                    p.closed = true;
                    p.hasSegment = true;
                    restart = p.points.front();
                }
                break;
            default:
                break;
        }
    }
    // Cairo's flattened copy has a move after each close, and such lone moves must not turn into
    // dots.
    std::erase_if(out, [](const Polyline& p) { return !p.hasSegment; });
    return out;
}

// Cuts polylines into dashes (all open).
std::vector<Polyline> dash(const std::vector<Polyline>& lines,
                           const std::vector<double>& pattern,
                           double phase) {
    double total = 0;
    for (double d : pattern)
        total += std::max(0.0, d);
    // A pattern that adds up to nothing would never advance, so the lines then stay solid.
    if (total <= 0)
        return lines;
    std::vector<Polyline> out;
    for (const Polyline& line : lines) {
        // A closed line gets its closing edge spelled out, because the dashes are cut along an
        // open run of points.
        std::vector<Point> pts = line.points;
        if (line.closed && pts.size() > 1)
            pts.push_back(pts.front());
        // Position in the pattern.
        size_t index = 0;
        double offset = std::fmod(phase, total);
        if (offset < 0)
            offset += total;
        while (offset >= pattern[index] && offset > 0) {
            offset -= pattern[index];
            index = (index + 1) % pattern.size();
        }
        double remaining = pattern[index] - offset;
        bool on = index % 2 == 0;
        Polyline current;
        if (on)
            current.points.push_back(pts.front());
        for (size_t i = 1; i < pts.size(); ++i) {
            Point a = pts[i - 1], b = pts[i];
            double segment = a.distanceTo(b);
            double done = 0;
            // With a pattern of 4 and 2, a segment of 10 is cut at 4 and 6 and gives dashes 0 to 4
            // and 6 to 10. What is left of an entry carries over to the next segment, so a dash
            // bends around a corner as one polyline and gets a join there.
            while (segment - done > remaining) {
                done += remaining;
                Point cut = lerp(a, b, done / segment);
                if (on) {
                    current.points.push_back(cut);
                    current.hasSegment = true;
                    out.push_back(current);
                    current = {};
                } else {
                    current.points = {cut};
                }
                on = !on;
                index = (index + 1) % pattern.size();
                remaining = pattern[index];
            }
            remaining -= segment - done;
            if (on)
                current.points.push_back(b);
        }
        if (on && current.points.size() > 1) {
            current.hasSegment = true;
            out.push_back(current);
        }
    }
    return out;
}

// Adds a closed polygon with positive (screen-clockwise) orientation.
void addPolygon(Path& out, std::vector<Point> pts) {
    if (pts.size() < 3)
        return;
    // Twice the signed area by the shoelace sum. The pieces of an outline overlap and are filled
    // non-zero, so all must turn the same way; opposite windings would cancel out and leave holes.
    double area = 0;
    for (size_t i = 0; i < pts.size(); ++i)
        area += cross(pts[i], pts[(i + 1) % pts.size()]);
    if (std::abs(area) < 1e-12)
        return;
    if (area < 0)
        std::reverse(pts.begin(), pts.end());
    out.moveTo(pts[0]);
    for (size_t i = 1; i < pts.size(); ++i)
        out.lineTo(pts[i]);
    out.close();
}

// addOval already runs clockwise on screen, which matches the orientation addPolygon gives.
void addDisc(Path& out, Point c, double r) {
    out.addOval({c.x - r, c.y - r, 2 * r, 2 * r});
}

// Fills the wedge that two segment rectangles leave open on the outside of a corner at v; the
// inside is already covered by their overlap. h is half the line width.
void addJoin(Path& out, Point prev, Point v, Point next, double h, const StrokeStyle& s) {
    Point d1 = normalized(v - prev), d2 = normalized(next - v);
    double turn = cross(d1, d2);
    // The dot product tells going straight on from turning back, where the cross product is zero
    // as well.
    if (std::abs(turn) < 1e-9 && dot(d1, d2) > 0)
        return;  // straight on
    if (s.lineJoin == LineJoin::Round) {
        addDisc(out, v, h);
        return;
    }
    // The outer side is opposite the turn.
    double side = turn > 0 ? -1 : 1;
    Point n1{-d1.y * side, d1.x * side}, n2{-d2.y * side, d2.x * side};
    Point o1 = v + n1 * h, o2 = v + n2 * h;
    if (s.lineJoin == LineJoin::Miter) {
        // The miter's tip lies h / sin(theta / 2) from v. A right angle gives a ratio of 1.414, so
        // a limit of 1.4 falls through to the bevel while 2 keeps the point. An angle near 0 gets
        // a huge ratio instead of a division by zero.
        double cosTheta = std::clamp(dot(d1 * -1, d2), -1.0, 1.0);
        double theta = std::acos(cosTheta);  // angle between the segments
        double ratio = theta > 1e-9 ? 1 / std::sin(theta / 2) : 1e9;
        if (ratio <= s.miterLimit) {
            Point bisector = normalized(n1 + n2);
            Point tip = v + bisector * (h * ratio);
            addPolygon(out, {v, o1, tip, o2});
            return;
        }
    }
    addPolygon(out, {v, o1, o2});
}

// direction is a unit vector pointing out of the line, away from its body. Butt caps add nothing,
// since the segment's rectangle already ends there.
void addCap(Path& out, Point end, Point direction, double h, LineCap cap) {
    if (cap == LineCap::Round) {
        addDisc(out, end, h);
    } else if (cap == LineCap::Square) {
        Point n{-direction.y, direction.x};
        Point far = end + direction * h;
        addPolygon(out, {end + n * h, far + n * h, far - n * h, end - n * h});
    }
}

}  // namespace

bool PathElement::operator==(const PathElement& o) const {
    if (type != o.type)
        return false;
    // Only the points the type uses are compared, because the rest of the array carries no
    // meaning.
    int count = type == Type::Close         ? 0
                : type == Type::QuadCurveTo ? 2
                : type == Type::CurveTo     ? 3
                                            : 1;
    for (int i = 0; i < count; ++i) {
        if (points[i] != o.points[i])
            return false;
    }
    return true;
}

Path Path::rect(const Rect& r) {
    Path p;
    p.addRect(r);
    return p;
}

Path Path::oval(const Rect& r) {
    Path p;
    p.addOval(r);
    return p;
}

Path Path::roundedRect(const Rect& r, double cornerRadius) {
    Path p;
    p.addRoundedRect(r, CornerRadii(cornerRadius));
    return p;
}

Path Path::roundedRect(const Rect& r, const CornerRadii& radii) {
    Path p;
    p.addRoundedRect(r, radii);
    return p;
}

Path Path::roundedRect(const Rect& r, unsigned corners, Size radii) {
    // Corners here are circular, so the larger of the two radii is used for both directions: 8 by
    // 4 gives 8.
    double radius = std::max(radii.width, radii.height);
    CornerRadii c((corners & RectCornerTopLeft) ? radius : 0,
                  (corners & RectCornerTopRight) ? radius : 0,
                  (corners & RectCornerBottomRight) ? radius : 0,
                  (corners & RectCornerBottomLeft) ? radius : 0);
    return roundedRect(r, c);
}

Path Path::arc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    Path p;
    p.addArc(center, radius, startAngle, endAngle, clockwise);
    return p;
}

Path Path::line(Point from, Point to) {
    Path p;
    p.moveTo(from);
    p.lineTo(to);
    return p;
}

// A path that begins with a line or curve gets a move to the first point it was given, so the
// element list starts with a move whenever it is not empty.
void Path::ensureCurrent(Point p) {
    if (!hasCurrent_)
        moveTo(p);
}

void Path::moveTo(Point p) {
    PathElement e;
    e.type = PathElement::Type::MoveTo;
    e.points[0] = p;
    elements_.push_back(e);
    current_ = subpathStart_ = p;
    hasCurrent_ = true;
}

void Path::lineTo(Point p) {
    ensureCurrent(p);
    PathElement e;
    e.type = PathElement::Type::LineTo;
    e.points[0] = p;
    elements_.push_back(e);
    current_ = p;
}

void Path::quadCurveTo(Point control, Point end) {
    ensureCurrent(control);
    PathElement e;
    e.type = PathElement::Type::QuadCurveTo;
    e.points[0] = control;
    e.points[1] = end;
    elements_.push_back(e);
    current_ = end;
}

void Path::curveTo(Point c1, Point c2, Point end) {
    ensureCurrent(c1);
    PathElement e;
    e.type = PathElement::Type::CurveTo;
    e.points[0] = c1;
    e.points[1] = c2;
    e.points[2] = end;
    elements_.push_back(e);
    current_ = end;
}

void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    Point start{center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle)};
    // An existing figure is joined to the arc by a straight line; an empty path starts at the arc
    // itself.
    if (hasCurrent_) {
        lineTo(start);
    } else {
        moveTo(start);
    }
    double sweep = endAngle - startAngle;
    // Angles grow clockwise on screen, so a clockwise sweep is brought to zero or more and the
    // other to zero or less. From 0 to 3π/2 counterclockwise becomes -π/2, the short way round.
    if (clockwise) {
        while (sweep < 0)
            sweep += 2 * kPi;
    } else {
        while (sweep > 0)
            sweep -= 2 * kPi;
    }
    if (sweep == 0 || radius <= 0)
        return;
    // At most a quarter turn goes into each cubic, where the fit is close. The small subtraction
    // keeps an exact quarter from becoming two pieces through rounding.
    int segments = static_cast<int>(std::ceil(std::abs(sweep) / (kPi / 2) - 1e-9));
    segments = std::max(segments, 1);
    double step = sweep / segments;
    // Control distance for a unit circle; for a step of π/2 it equals kQuarterArc. Its sign
    // follows the step, so the same control point formulas serve both directions.
    double k = 4.0 / 3.0 * std::tan(step / 4);
    double a = startAngle;
    for (int i = 0; i < segments; ++i) {
        double b = a + step;
        Point p0{center.x + radius * std::cos(a), center.y + radius * std::sin(a)};
        Point p3{center.x + radius * std::cos(b), center.y + radius * std::sin(b)};
        Point c1{p0.x - k * radius * std::sin(a), p0.y + k * radius * std::cos(a)};
        Point c2{p3.x + k * radius * std::sin(b), p3.y - k * radius * std::cos(b)};
        curveTo(c1, c2, p3);
        a = b;
    }
}

void Path::addArcTo(Point p1, Point p2, double radius) {
    if (!hasCurrent_) {
        moveTo(p1);
        return;
    }
    Point p0 = current_;
    Point v1 = normalized(p0 - p1), v2 = normalized(p2 - p1);
    double c = cross(v1, v2);
    // With no radius, or with points on one line or on top of each other, there is no corner to
    // round, so the path just goes to p1.
    if (radius <= 0 || std::abs(c) < 1e-12 || length(p0 - p1) == 0 || length(p2 - p1) == 0) {
        lineTo(p1);
        return;
    }
    // The circle touches both edges at distance d from p1. From (0, 0) with p1 (10, 0), p2 (10,
    // 10) and radius 5, d is 5: the tangent points are (5, 0) and (10, 5) and the centre is (5,
    // 5). addArc then draws the line to the first tangent point itself.
    double theta = std::acos(std::clamp(dot(v1, v2), -1.0, 1.0));
    double d = radius / std::tan(theta / 2);
    Point t1 = p1 + v1 * d, t2 = p1 + v2 * d;
    Point centre = p1 + normalized(v1 + v2) * (radius / std::sin(theta / 2));
    double a0 = std::atan2(t1.y - centre.y, t1.x - centre.x);
    double a1 = std::atan2(t2.y - centre.y, t2.x - centre.x);
    bool clockwise = cross(p1 - p0, p2 - p1) > 0;
    addArc(centre, radius, a0, a1, clockwise);
}

void Path::close() {
    if (!hasCurrent_)
        return;
    PathElement e;
    e.type = PathElement::Type::Close;
    elements_.push_back(e);
    // hasCurrent_ stays set, so a segment after the close continues from the subpath's start
    // without a new move; readers of the list have to allow for that.
    current_ = subpathStart_;
}

void Path::addRect(const Rect& r0) {
    Rect r = r0.standardized();
    if (r.isNull())
        return;
    moveTo({r.minX(), r.minY()});
    lineTo({r.maxX(), r.minY()});
    lineTo({r.maxX(), r.maxY()});
    lineTo({r.minX(), r.maxY()});
    close();
}

void Path::addOval(const Rect& r0) {
    Rect r = r0.standardized();
    if (r.isNull())
        return;
    double rx = r.width() / 2, ry = r.height() / 2;
    double cx = r.midX(), cy = r.midY();
    double kx = rx * kQuarterArc, ky = ry * kQuarterArc;
    moveTo({cx + rx, cy});
    curveTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    curveTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    curveTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    curveTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
    close();
}

void Path::addRoundedRect(const Rect& r0, const CornerRadii& radii) {
    Rect r = r0.standardized();
    if (r.isNull())
        return;
    double tl = std::max(0.0, radii.topLeft), tr = std::max(0.0, radii.topRight);
    double br = std::max(0.0, radii.bottomRight), bl = std::max(0.0, radii.bottomLeft);
    // Radii that do not fit shrink together.
    double f = 1;
    // One factor serves all four corners and keeps their proportions. In a rectangle 100 by 40
    // with radii of 30, the short sides need 60 but have 40, so f is 2/3 and every radius becomes
    // 20.
    double w = r.width(), h = r.height();
    if (tl + tr > w)
        f = std::min(f, w / (tl + tr));
    if (bl + br > w)
        f = std::min(f, w / (bl + br));
    if (tl + bl > h)
        f = std::min(f, h / (tl + bl));
    if (tr + br > h)
        f = std::min(f, h / (tr + br));
    tl *= f;
    tr *= f;
    br *= f;
    bl *= f;
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    double k = kQuarterArc;
    moveTo({x0 + tl, y0});
    lineTo({x1 - tr, y0});
    if (tr > 0)
        curveTo({x1 - tr + tr * k, y0}, {x1, y0 + tr - tr * k}, {x1, y0 + tr});
    lineTo({x1, y1 - br});
    if (br > 0)
        curveTo({x1, y1 - br + br * k}, {x1 - br + br * k, y1}, {x1 - br, y1});
    lineTo({x0 + bl, y1});
    if (bl > 0)
        curveTo({x0 + bl - bl * k, y1}, {x0, y1 - bl + bl * k}, {x0, y1 - bl});
    lineTo({x0, y0 + tl});
    if (tl > 0)
        curveTo({x0, y0 + tl - tl * k}, {x0 + tl - tl * k, y0}, {x0 + tl, y0});
    close();
}

void Path::addPath(const Path& other) {
    addPath(other, AffineTransform::identity());
}

void Path::addPath(const Path& other, const AffineTransform& t) {
    // Going through the public builders keeps the current point right for later calls. The other
    // path's fill rule and stroke are not taken over.
    for (const PathElement& e : other.elements_) {
        switch (e.type) {
            case PathElement::Type::MoveTo:
                moveTo(t.apply(e.points[0]));
                break;
            case PathElement::Type::LineTo:
                lineTo(t.apply(e.points[0]));
                break;
            case PathElement::Type::QuadCurveTo:
                quadCurveTo(t.apply(e.points[0]), t.apply(e.points[1]));
                break;
            case PathElement::Type::CurveTo:
                curveTo(t.apply(e.points[0]), t.apply(e.points[1]), t.apply(e.points[2]));
                break;
            case PathElement::Type::Close:
                close();
                break;
        }
    }
}

void Path::removeAllPoints() {
    // Fill rule and stroke style are kept.
    elements_.clear();
    hasCurrent_ = false;
    current_ = subpathStart_ = {};
}

// Control points count as they stand, so a curve's box can be larger than the one bounds() gives;
// an empty path yields the null rectangle.
Rect Path::controlPointBounds() const {
    Rect out = Rect::null();
    for (const PathElement& e : elements_) {
        int count = e.type == PathElement::Type::Close         ? 0
                    : e.type == PathElement::Type::QuadCurveTo ? 2
                    : e.type == PathElement::Type::CurveTo     ? 3
                                                               : 1;
        for (int i = 0; i < count; ++i)
            out = out.unionWith({e.points[i], Size{}});
    }
    return out;
}

Rect Path::bounds() const {
    Rect out = Rect::null();
    auto add = [&](Point p) { out = out.unionWith({p, Size{}}); };
    Point current, start;
    for (const PathElement& e : elements_) {
        switch (e.type) {
            case PathElement::Type::MoveTo:
                current = start = e.points[0];
                add(current);
                break;
            case PathElement::Type::LineTo:
                current = e.points[0];
                add(current);
                break;
            case PathElement::Type::QuadCurveTo:
            case PathElement::Type::CurveTo: {
                Point p0 = current, p1, p2, p3;
                if (e.type == PathElement::Type::QuadCurveTo) {
                    // A quadratic is raised to the same curve as a cubic, its controls two thirds
                    // of the way towards the single one, so one extremum routine serves both.
                    p1 = p0 + (e.points[0] - p0) * (2.0 / 3);
                    p3 = e.points[1];
                    p2 = p3 + (e.points[0] - p3) * (2.0 / 3);
                } else {
                    p1 = e.points[0];
                    p2 = e.points[1];
                    p3 = e.points[2];
                }
                std::vector<double> ts;
                // Extremes in x and in y can come at different t, so both are gathered. For y
                // values 0, 10, 10, 0 the point at t = 0.5 has y = 7.5, and the box ends there and
                // not at the controls' 10.
                cubicExtrema(p0.x, p1.x, p2.x, p3.x, ts);
                cubicExtrema(p0.y, p1.y, p2.y, p3.y, ts);
                for (double t : ts) {
                    if (t > 0 && t < 1)
                        add(cubicAt(p0, p1, p2, p3, t));
                }
                add(p3);
                current = p3;
                break;
            }
            case PathElement::Type::Close:
                current = start;
                break;
        }
    }
    return out;
}

bool Path::contains(Point p) const {
    return contains(p, fillRule_);
}

bool Path::contains(Point p, FillRule rule) const {
    if (elements_.empty())
        return false;
    cairo_t* cr = scratchContext();
    appendTo(cr);
    cairo_set_fill_rule(
        cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    bool inside = cairo_in_fill(cr, p.x, p.y);
    cairo_new_path(cr);
    return inside;
}

bool Path::strokeContains(Point p) const {
    if (elements_.empty())
        return false;
    cairo_t* cr = scratchContext();
    appendTo(cr);
    applyStroke(cr, stroke_);
    bool inside = cairo_in_stroke(cr, p.x, p.y);
    // scratchContext leaves dashes alone, so they are cleared for whoever uses this thread's
    // context next.
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_new_path(cr);
    return inside;
}

void Path::apply(const AffineTransform& t) {
    for (PathElement& e : elements_) {
        for (Point& q : e.points)
            q = t.apply(q);
    }
    // addArcTo starts from current_, so it has to move along with the elements. The stroke style
    // is untouched, and a line width does not scale.
    current_ = t.apply(current_);
    subpathStart_ = t.apply(subpathStart_);
}

Path Path::applying(const AffineTransform& t) const {
    Path copy = *this;
    copy.apply(t);
    return copy;
}

Path Path::reversed() const {
    Path out;
    out.fillRule_ = fillRule_;
    out.stroke_ = stroke_;
    // Split into subpaths of (start, segments, closed).
    struct Segment {
        PathElement element;
        Point from;
    };
    struct Subpath {
        Point start;
        std::vector<Segment> segments;
        bool closed = false;
    };
    // Each subpath is turned round on its own and their order is kept. Drawing a segment backwards
    // needs its start point, and as elements store only where they lead, it is recorded beside
    // each one.
    std::vector<Subpath> subpaths;
    Point current;
    for (const PathElement& e : elements_) {
        if (e.type == PathElement::Type::MoveTo) {
            subpaths.push_back({e.points[0], {}, false});
            current = e.points[0];
            continue;
        }
        // Segments after a close begin a subpath without a move of their own, at the closed one's
        // start.
        if (subpaths.empty() || subpaths.back().closed)
            subpaths.push_back({current, {}, false});
        if (e.type == PathElement::Type::Close) {
            subpaths.back().closed = true;
            current = subpaths.back().start;
            continue;
        }
        subpaths.back().segments.push_back({e, current});
        current = e.type == PathElement::Type::LineTo        ? e.points[0]
                  : e.type == PathElement::Type::QuadCurveTo ? e.points[1]
                                                             : e.points[2];
    }
    for (const Subpath& s : subpaths) {
        Point end = s.segments.empty() ? s.start
                    : s.segments.back().element.type == PathElement::Type::LineTo
                        ? s.segments.back().element.points[0]
                    : s.segments.back().element.type == PathElement::Type::QuadCurveTo
                        ? s.segments.back().element.points[1]
                        : s.segments.back().element.points[2];
        // The walk begins where the subpath ended: points A, B, C, D with a close come out as D,
        // C, B, A with a close, and the close supplies the edge from A to D.
        out.moveTo(end);
        for (auto it = s.segments.rbegin(); it != s.segments.rend(); ++it) {
            const PathElement& e = it->element;
            switch (e.type) {
                case PathElement::Type::LineTo:
                    out.lineTo(it->from);
                    break;
                case PathElement::Type::QuadCurveTo:
                    out.quadCurveTo(e.points[0], it->from);
                    break;
                case PathElement::Type::CurveTo:
                    // Backwards, the second control point comes first.
                    out.curveTo(e.points[1], e.points[0], it->from);
                    break;
                default:
                    break;
            }
        }
        if (s.closed)
            out.close();
    }
    return out;
}

Path Path::flattened(double tolerance) const {
    Path out;
    out.fillRule_ = fillRule_;
    out.stroke_ = stroke_;
    if (elements_.empty())
        return out;
    cairo_t* cr = scratchContext();
    cairo_set_tolerance(cr, std::max(tolerance, 1e-4));
    appendTo(cr);
    cairo_path_t* flat = cairo_copy_path_flat(cr);
    cairo_new_path(cr);
    // 0.1 is cairo's default; the scratch context is shared by later calls on this thread and must
    // not keep this one's setting.
    cairo_set_tolerance(cr, 0.1);
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
        const cairo_path_data_t* d = &flat->data[i];
        switch (d->header.type) {
            case CAIRO_PATH_MOVE_TO:
                out.moveTo({d[1].point.x, d[1].point.y});
                break;
            case CAIRO_PATH_LINE_TO:
                out.lineTo({d[1].point.x, d[1].point.y});
                break;
            case CAIRO_PATH_CLOSE_PATH:
                out.close();
                break;
            default:
                break;
        }
    }
    cairo_path_destroy(flat);
    return out;
}

Path Path::strokedOutline() const {
    return strokedOutline(stroke_);
}

Path Path::strokedOutline(const StrokeStyle& style) const {
    Path out;
    double h = style.lineWidth / 2;
    if (h <= 0 || elements_.empty())
        return out;
    // Thin lines are flattened more finely: an h of 0.1 gives a tolerance of 0.0125, and from 0.4
    // up it stays at 0.05.
    std::vector<Polyline> lines = flatPolylines(flattened(std::min(0.05, h / 8)));
    if (!style.dashes.empty())
        lines = dash(lines, style.dashes, style.dashPhase);
    for (const Polyline& line : lines) {
        // Points closer than 1e-9 are merged, as a segment between them has no usable direction
        // for its rectangle or joins.
        std::vector<Point> pts;
        for (Point q : line.points) {
            if (pts.empty() || pts.back().distanceTo(q) > 1e-9)
                pts.push_back(q);
        }
        if (line.closed && pts.size() > 1 && pts.back().distanceTo(pts.front()) <= 1e-9) {
            pts.pop_back();
        }
        if (pts.size() == 1) {
            // A zero-length subpath shows only as a round or square cap.
            if (line.closed)
                continue;
            if (style.lineCap == LineCap::Round)
                addDisc(out, pts[0], h);
            if (style.lineCap == LineCap::Square) {
                out.addRect({pts[0].x - h, pts[0].y - h, 2 * h, 2 * h});
            }
            continue;
        }
        size_t n = pts.size();
        // A closed line has one more segment, from the last point back to the first, which the
        // modulo below wraps to.
        size_t segments = line.closed ? n : n - 1;
        for (size_t i = 0; i < segments; ++i) {
            Point a = pts[i], b = pts[(i + 1) % n];
            Point d = normalized(b - a);
            Point normal{-d.y * h, d.x * h};
            addPolygon(out, {a + normal, b + normal, b - normal, a - normal});
        }
        if (line.closed) {
            for (size_t i = 0; i < n; ++i) {
                addJoin(out, pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n], h, style);
            }
        } else {
            for (size_t i = 1; i + 1 < n; ++i)
                addJoin(out, pts[i - 1], pts[i], pts[i + 1], h, style);
            addCap(out, pts.front(), normalized(pts.front() - pts[1]), h, style.lineCap);
            addCap(out, pts.back(), normalized(pts.back() - pts[n - 2]), h, style.lineCap);
        }
    }
    // The rectangles, joins and caps overlap, and the even-odd rule would punch holes where they
    // do.
    out.setFillRule(FillRule::NonZero);
    return out;
}

void Path::appendTo(cairo_t* cr) const {
    // Replaces whatever path the context holds. Fill rule and stroke settings are left to the
    // caller.
    cairo_new_path(cr);
    // The current point is tracked by hand because cairo has no quadratic curve, and raising one
    // to a cubic needs its start.
    Point current, start;
    for (const PathElement& e : elements_) {
        switch (e.type) {
            case PathElement::Type::MoveTo:
                cairo_move_to(cr, e.points[0].x, e.points[0].y);
                current = start = e.points[0];
                break;
            case PathElement::Type::LineTo:
                cairo_line_to(cr, e.points[0].x, e.points[0].y);
                current = e.points[0];
                break;
            case PathElement::Type::QuadCurveTo: {
                Point c = e.points[0], end = e.points[1];
                Point c1 = current + (c - current) * (2.0 / 3);
                Point c2 = end + (c - end) * (2.0 / 3);
                cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, end.x, end.y);
                current = end;
                break;
            }
            case PathElement::Type::CurveTo:
                cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y,
                               e.points[2].x, e.points[2].y);
                current = e.points[2];
                break;
            case PathElement::Type::Close:
                cairo_close_path(cr);
                current = start;
                break;
        }
    }
}

}  // namespace gfx
