#pragma once
// The drawing context: a cairo_t on an image or PDF surface, with the drawing
// state this platform needs beyond cairo's (fill and stroke colours, alpha,
// blend mode, shadow, mask clips, transparency layers, appearance for dynamic
// colours). Coordinates are points, y down. Not a surface owner: ImageContext
// and PDFContext create the surfaces.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Gradient.h"
#include "gfx/Image.h"
#include "gfx/Path.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace gfx {

enum class BlendMode {
    Normal,
    Multiply,
    Screen,
    Overlay,
    Darken,
    Lighten,
    ColorDodge,
    ColorBurn,
    SoftLight,
    HardLight,
    Difference,
    Exclusion,
    Hue,
    Saturation,
    Color,
    Luminosity,
    Clear,
    Copy,
    SourceIn,
    SourceOut,
    SourceAtop,
    DestinationOver,
    DestinationIn,
    DestinationOut,
    DestinationAtop,
    XOR,
    PlusLighter,  // additive (saturating)
};

struct Shadow {
    Size offset;      // in the context's base space (unaffected by the current transform)
    double blur = 0;  // blur radius in points
    gfx::Color color = gfx::Color(0, 0, 0, 1.0 / 3);
    bool operator==(const Shadow&) const = default;
};

// Per-call options of drawImage.
struct ImageDrawOptions {
    double alpha = 1;
    std::optional<BlendMode> blendMode;  // the context's when absent
    // The colour a template image is drawn in; the context's tint colour when absent.
    std::optional<gfx::Color> tintColor;
};

class Context {
  public:
    // Wraps a cairo context (takes a reference). `baseScale` is the device
    // pixels per point already applied to cr's matrix; `size` the target in points.
    Context(cairo_t* cr, Size size, double baseScale = 1);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    cairo_t* native() const { return cr_; }
    Size size() const { return size_; }
    double baseScale() const { return baseScale_; }

    // Dynamic colours resolve with this appearance.
    bool isDark() const { return dark_; }
    void setDark(bool dark) { dark_ = dark; }

    // State: everything below (transform, clip, colours, line settings, alpha,
    // blend mode, shadow) is saved and restored.
    void save();
    void restore();
    int saveDepth() const { return static_cast<int>(stack_.size()); }

    // Transforms apply before the current one (they move the user space).
    void translateBy(double tx, double ty);
    void scaleBy(double sx, double sy);
    void rotateBy(double angle);
    void concat(const AffineTransform& t);
    // User space to device pixels.
    AffineTransform currentTransform() const;
    // User space to the base (point) space the context started with.
    AffineTransform userTransform() const;
    void setUserTransform(const AffineTransform& t);

    // Clipping only ever shrinks the clip; restore() widens it again.
    void clip(const Path& path);
    void clip(const Path& path, FillRule rule);
    void clipToRect(const Rect& r);
    void clipToRects(const std::vector<Rect>& rects);
    // Drawing after this is masked by the alpha of `mask` stretched over `r`.
    void clipToMask(const Rect& r, const Image& mask);
    // The clip's bounds in user space.
    Rect clipBoundingBox() const;

    // Paint settings.
    void setFillColor(const gfx::Color& c) { state().fill = c; }
    void setStrokeColor(const gfx::Color& c) { state().stroke = c; }
    const gfx::Color& fillColor() const { return state().fill; }
    const gfx::Color& strokeColor() const { return state().stroke; }
    // The colour template images are drawn in when no tint is given.
    void setTintColor(const gfx::Color& c) { state().tint = c; }
    const gfx::Color& tintColor() const { return state().tint; }
    void setAlpha(double a) { state().alpha = a; }
    double alpha() const { return state().alpha; }
    void setBlendMode(BlendMode m) { state().blend = m; }
    BlendMode blendMode() const { return state().blend; }
    void setShadow(Size offset, double blur, const gfx::Color& color) {
        state().shadow = Shadow{offset, blur, color};
    }
    void setShadow(const Shadow& s) { state().shadow = s; }
    void clearShadow() { state().shadow.reset(); }
    const std::optional<Shadow>& shadow() const { return state().shadow; }
    void setShouldAntialias(bool on);

    // Line settings for strokeRect / strokeLine / strokeEllipse.
    void setStrokeStyle(const StrokeStyle& s) { state().strokeStyle = s; }
    const StrokeStyle& strokeStyle() const { return state().strokeStyle; }
    void setLineWidth(double w) { state().strokeStyle.lineWidth = w; }
    void setLineCap(LineCap c) { state().strokeStyle.lineCap = c; }
    void setLineJoin(LineJoin j) { state().strokeStyle.lineJoin = j; }
    void setMiterLimit(double m) { state().strokeStyle.miterLimit = m; }
    void setLineDash(double phase, std::vector<double> lengths) {
        state().strokeStyle.dashes = std::move(lengths);
        state().strokeStyle.dashPhase = phase;
    }

    // Shapes in the fill colour.
    void fillPath(const Path& path);  // with the path's fill rule
    void fillPath(const Path& path, FillRule rule);
    void fillRect(const Rect& r);
    void fillRects(const std::vector<Rect>& rects);
    void fillEllipse(const Rect& r);
    // Makes the rectangle transparent (ignores blend mode, alpha and shadow).
    void clearRect(const Rect& r);
    // Strokes in the stroke colour: a path with its own stroke style, or one given.
    void strokePath(const Path& path);
    void strokePath(const Path& path, const StrokeStyle& style);
    void strokeRect(const Rect& r);
    void strokeEllipse(const Rect& r);
    void strokeLine(Point from, Point to);

    // Images scaled into `r` (resizable images draw in nine parts; template
    // images draw their alpha in the tint colour).
    void drawImage(const Image& image, const Rect& r);
    void drawImage(const Image& image, const Rect& r, const ImageDrawOptions& options);
    void drawImage(const Image& image, Point origin);  // at its size

    // Gradients fill the clip (clip first to fill a shape).
    void drawLinearGradient(const Gradient& g, Point start, Point end, unsigned options = 0);
    void drawRadialGradient(const Gradient& g,
                            Point startCenter,
                            double startRadius,
                            Point endCenter,
                            double endRadius,
                            unsigned options = 0);

    // A transparency layer: drawing until endTransparencyLayer goes into an
    // offscreen group, then composites once with `opacity`, the blend mode and
    // shadow in force at begin (group opacity).
    void beginTransparencyLayer(double opacity = 1);
    // The same, with the layer's drawing limited to `bounds` (user space).
    void beginTransparencyLayer(const Rect& bounds, double opacity = 1);
    void endTransparencyLayer();

    // Runs `draw` with cairo, honouring alpha, blend mode, shadow and mask clips.
    // The source is the fill colour when `draw` starts; it may set its own.
    void drawWithCairo(const std::function<void(cairo_t*)>& draw);
    // The same, for drawing that stays inside `bounds` (user space): shadows and
    // the modes that reach beyond the source are confined to it.
    void drawWithCairo(const std::function<void(cairo_t*)>& draw, const Rect& bounds);

  private:
    struct State {
        gfx::Color fill = gfx::Color::black();
        gfx::Color stroke = gfx::Color::black();
        gfx::Color tint = gfx::Color::systemBlue();
        double alpha = 1;
        BlendMode blend = BlendMode::Normal;
        std::optional<Shadow> shadow;
        StrokeStyle strokeStyle;
        int maskGroups = 0;  // groups pushed by clipToMask at this level
        bool layer = false;  // pushed by beginTransparencyLayer
        double layerOpacity = 1;
        BlendMode layerBlend = BlendMode::Normal;
        std::optional<Shadow> layerShadow;
        bool layerClipped = false;  // a cairo save holds the layer's bounds clip
    };
    struct MaskClip;
    struct Op;

    State& state() { return stack_.back(); }
    const State& state() const { return stack_.back(); }
    void popState();
    void run(const Op& op);
    void drawShadow(const Op& op, const Shadow& shadow);

    cairo_t* cr_ = nullptr;
    Size size_;
    double baseScale_ = 1;
    bool dark_ = false;
    std::vector<State> stack_;
    std::vector<std::unique_ptr<MaskClip>> masks_;
};

}  // namespace gfx
