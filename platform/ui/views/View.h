#pragma once
// A view: one node of the retained tree that fills a window. It owns its
// subviews, knows its superview and window weakly, has layer properties
// (background, corners, border, shadow, opacity, compositing, clipping, mask,
// transform), takes part in layout (autoresizing, layoutSubviews, the auto
// layout hooks), draws itself, hit-tests touches, carries gesture recognisers,
// traits, safe area, margins and accessibility, and animates its properties on
// base::Clock. Create views with base::make<T>(). Not a layer tree of its own:
// rendering walks the views directly (see ViewRenderer). Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Context.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "gfx/ImageContext.h"
#include "ui/animation/ViewAnimation.h"
#include "ui/layout/LayoutPriority.h"
#include "ui/layout/LayoutVariableKind.h"
#include "ui/views/AccessibilityTraits.h"
#include "ui/views/Responder.h"
#include "ui/views/TraitEnvironment.h"

namespace ui {

class GestureRecognizer;
class Window;
class Animator;
struct PropertyAnimation;

// Owned by the auto layout engineer (LayoutConstraint.h, LayoutAnchor.h, LayoutGuide.h).
class LayoutConstraint;
class LayoutGuide;
class LayoutXAxisAnchor;
class LayoutYAxisAnchor;
class LayoutDimension;

// How a view's frame follows its superview's bounds when they change size.
using ViewAutoresizing = unsigned;
enum : ViewAutoresizing {
    ViewAutoresizingNone = 0,
    ViewAutoresizingFlexibleLeftMargin = 1u << 0,
    ViewAutoresizingFlexibleWidth = 1u << 1,
    ViewAutoresizingFlexibleRightMargin = 1u << 2,
    ViewAutoresizingFlexibleTopMargin = 1u << 3,
    ViewAutoresizingFlexibleHeight = 1u << 4,
    ViewAutoresizingFlexibleBottomMargin = 1u << 5,
};

// How content (an image view's image, a redrawn view) fits the bounds.
enum class ViewContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// Whether a view's content flips in a right-to-left interface.
enum class SemanticContentAttribute {
    Unspecified,
    Playback,  // media controls: never flipped
    Spatial,   // directional controls: never flipped
    ForceLeftToRight,
    ForceRightToLeft,
};

enum class UserInterfaceLayoutDirection { LeftToRight, RightToLeft };

// What a view controller hears from the root view it owns, without
// subclassing it: moves between windows, trait and geometry changes, the
// layout of its subviews. The view controller also becomes the view's next
// responder (responder()). Set with View::setOwner; held weakly.
class ViewOwner {
  public:
    virtual ~ViewOwner() = default;
    // The responder that follows the view in the chain (the view controller).
    virtual std::shared_ptr<Responder> ownerResponder() = 0;
    virtual void viewWillMoveToWindow(Window* window) { (void)window; }
    virtual void viewDidMoveToWindow() {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void viewTraitCollectionDidChange(const std::optional<TraitCollection>& previous) {
        (void)previous;
    }
    virtual void viewSafeAreaInsetsDidChange() {}
    virtual void viewLayoutMarginsDidChange() {}
};

class View : public Responder, public TraitEnvironment {
  public:
    // What intrinsicContentSize answers on an axis without an intrinsic size.
    static constexpr double NoIntrinsicMetric = -1;

    View();
    explicit View(const gfx::Rect& frame);
    ~View() override;

    // Called by base::make after construction; overrides call View::didCreate first.
    virtual void didCreate() {}

    // The shared pointer of this view (Responder owns enable_shared_from_this).
    std::shared_ptr<View> shared_from_this() {
        return std::static_pointer_cast<View>(Responder::shared_from_this());
    }
    std::shared_ptr<const View> shared_from_this() const {
        return std::static_pointer_cast<const View>(Responder::shared_from_this());
    }
    // Empty while the view is not yet owned (inside its constructor).
    std::weak_ptr<View> weak_from_this() {
        return std::static_pointer_cast<View>(Responder::weak_from_this().lock());
    }

    // The class name the host's --dump writes; every subclass answers its own.
    virtual std::string className() const { return "View"; }
    // The text a dump shows for this view (labels, buttons, fields); absent elsewhere.
    virtual std::optional<std::string> dumpText() const { return std::nullopt; }

    // --- Geometry ------------------------------------------------------------------
    // The frame in the superview's coordinates: derived from center, bounds and
    // transform (the bounding box when transformed).
    gfx::Rect frame() const;
    void setFrame(const gfx::Rect& frame);
    // The view's own coordinate space: origin (scroll offset) and size.
    const gfx::Rect& bounds() const { return bounds_; }
    void setBounds(const gfx::Rect& bounds);
    // The bounds' centre in the superview's coordinates.
    gfx::Point center() const { return center_; }
    void setCenter(gfx::Point center);
    // Applied about the centre.
    const gfx::AffineTransform& transform() const { return transform_; }
    void setTransform(const gfx::AffineTransform& transform);

    // --- Layer appearance -------------------------------------------------------
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    // Absent: no background is drawn.
    const std::optional<gfx::Color>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<gfx::Color> color);
    // A pattern background: the image repeated over the bounds from their
    // origin at its own scale, drawn over the background colour (nullptr: none).
    const std::shared_ptr<gfx::Image>& backgroundPatternImage() const {
        return backgroundPatternImage_;
    }
    void setBackgroundPatternImage(std::shared_ptr<gfx::Image> image);

    // The tint: the view's own, else the nearest ancestor's, else system blue.
    gfx::Color tintColor() const;
    void setTintColor(std::optional<gfx::Color> color);
    // Called when the effective tint changed (also for descendants that inherit it).
    virtual void tintColorDidChange() {}

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    const gfx::Color& borderColor() const { return borderColor_; }
    void setBorderColor(const gfx::Color& color);

    const gfx::Color& shadowColor() const { return shadowColor_; }
    void setShadowColor(const gfx::Color& color);
    double shadowOpacity() const { return shadowOpacity_; }  // 0: no shadow
    void setShadowOpacity(double opacity);
    gfx::Size shadowOffset() const { return shadowOffset_; }  // (0, -3) by default
    void setShadowOffset(gfx::Size offset);
    double shadowRadius() const { return shadowRadius_; }  // blur radius, 3 by default
    void setShadowRadius(double radius);
    // The shape that casts the shadow, in bounds coordinates; the rounded bounds
    // when absent.
    const std::optional<gfx::Path>& shadowPath() const { return shadowPath_; }
    void setShadowPath(std::optional<gfx::Path> path);

    // With group opacity (the default) a view and its subviews are composited
    // first and faded as one; without it each draws with the multiplied alpha,
    // so overlapping subviews show through each other.
    bool allowsGroupOpacity() const { return allowsGroupOpacity_; }
    void setAllowsGroupOpacity(bool allows);
    // Keeps what draw() drew as an image and draws that again until the view
    // needs display or its size, bounds origin, device scale, appearance or
    // tint change: for views that draw much and change less often than the
    // screen is drawn. Only where the view lands on whole device pixels,
    // unrotated; elsewhere it draws as usual. Either way its drawing counts as
    // one image: an alpha (its own or one passed down) fades it whole. An
    // opaque one (isOpaque) must paint all of its bounds: its image keeps no
    // alpha. Off by default; turning it off frees the image.
    bool cachesDrawing() const { return cachesDrawing_; }
    void setCachesDrawing(bool caches);
    // The blend mode this view's layer composites with onto what lies below.
    const std::optional<gfx::BlendMode>& compositingFilter() const { return compositingFilter_; }
    void setCompositingFilter(std::optional<gfx::BlendMode> mode);

    // Clips drawing and subviews to the bounds (rounded by the corner radius).
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips);
    bool masksToBounds() const { return clipsToBounds_; }
    void setMasksToBounds(bool masks) { setClipsToBounds(masks); }
    // A view whose alpha masks this one; its frame is in this view's bounds
    // coordinates. Owned here, never in the tree.
    const std::shared_ptr<View>& maskView() const { return maskView_; }
    void setMaskView(std::shared_ptr<View> mask);

    ViewContentMode contentMode() const { return contentMode_; }
    void setContentMode(ViewContentMode mode);

    int64_t tag() const { return tag_; }
    void setTag(int64_t tag) { tag_ = tag; }
    // This view or the first descendant (depth first) with the tag.
    std::shared_ptr<View> viewWithTag(int64_t tag);

    // --- Hierarchy -----------------------------------------------------------------
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    std::shared_ptr<Window> window() const { return window_.lock(); }

    // Adds on top (moving it to the top when it already is a subview); a view
    // with another superview leaves that one first.
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, size_t index);
    void insertSubviewAbove(const std::shared_ptr<View>& view,
                            const std::shared_ptr<View>& sibling);
    void insertSubviewBelow(const std::shared_ptr<View>& view,
                            const std::shared_ptr<View>& sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    void exchangeSubviewAtIndex(size_t index1, size_t index2);
    // Whether this is `view` or one of its descendants.
    bool isDescendantOfView(const View* view) const;

    // Callbacks, in this order: willMoveToSuperview, willMoveToWindow (each view
    // of the moving subtree), [the move], didMoveToWindow (each view),
    // didMoveToSuperview, then the new superview's didAddSubview. Removal starts
    // with the old superview's willRemoveSubview.
    virtual void willMoveToSuperview(View* newSuperview) { (void)newSuperview; }
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* newWindow) { (void)newWindow; }
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* subview) { (void)subview; }
    virtual void willRemoveSubview(View* subview) { (void)subview; }

    // The view controller (or other owner) of this root view; see ViewOwner.
    std::shared_ptr<ViewOwner> owner() const { return owner_.lock(); }
    void setOwner(std::weak_ptr<ViewOwner> owner);

    // --- Layout ----------------------------------------------------------------------
    // Lays out the subviews: the default does nothing (autoresizing happens when
    // the bounds change; constraint frames arrive through applyConstraintLayout
    // just before this is called).
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Runs the layout pass now, from the topmost ancestor that needs layout
    // (else from this view) down: updates constraints, then for each view that
    // needs it (parents before children) the safe area, the constraint frames
    // and layoutSubviews. Inside an animation block the frames it sets animate.
    void layoutIfNeeded();

    // The size that best fits `size`; the default answers the current size.
    virtual gfx::Size sizeThatFits(gfx::Size size) const;
    // Resizes to sizeThatFits(current size), keeping the frame's origin.
    void sizeToFit();
    // The natural size of the content; NoIntrinsicMetric on an axis without one.
    virtual gfx::Size intrinsicContentSize() const;
    // Tells auto layout the intrinsic size changed.
    void invalidateIntrinsicContentSize();

    ViewAutoresizing autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(ViewAutoresizing mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool autoresizes) { autoresizesSubviews_ = autoresizes; }

    // Layout margins. layoutMargins() answers the margins in effect: the
    // directional ones resolved for the layout direction, plus the safe area
    // when insetsLayoutMarginsFromSafeArea, at least the superview's when
    // preservesSuperviewLayoutMargins. 8 on every side by default.
    gfx::EdgeInsets layoutMargins() const;
    void setLayoutMargins(const gfx::EdgeInsets& margins);
    const gfx::DirectionalEdgeInsets& directionalLayoutMargins() const {
        return directionalLayoutMargins_;
    }
    void setDirectionalLayoutMargins(const gfx::DirectionalEdgeInsets& margins);
    bool insetsLayoutMarginsFromSafeArea() const { return insetsLayoutMarginsFromSafeArea_; }
    void setInsetsLayoutMarginsFromSafeArea(bool insets);
    bool preservesSuperviewLayoutMargins() const { return preservesSuperviewLayoutMargins_; }
    void setPreservesSuperviewLayoutMargins(bool preserves);
    virtual void layoutMarginsDidChange() {}

    // The part of the bounds that bars, the status bar and rounded screen corners
    // leave free: the window's insets from its screen, carried down to each view
    // by where it lies, plus additionalSafeAreaInsets of this view and its
    // ancestors (view controllers add their bars there).
    gfx::EdgeInsets safeAreaInsets() const;
    const gfx::EdgeInsets& additionalSafeAreaInsets() const { return additionalSafeAreaInsets_; }
    void setAdditionalSafeAreaInsets(const gfx::EdgeInsets& insets);
    // Called during the layout pass when safeAreaInsets() changed since the last pass.
    virtual void safeAreaInsetsDidChange() {}

    // --- Right-to-left ---------------------------------------------------------
    SemanticContentAttribute semanticContentAttribute() const { return semanticContentAttribute_; }
    void setSemanticContentAttribute(SemanticContentAttribute attribute);
    // The direction this view lays out in: forced by its attribute, else its traits'.
    UserInterfaceLayoutDirection effectiveUserInterfaceLayoutDirection() const;
    static UserInterfaceLayoutDirection userInterfaceLayoutDirectionForSemanticContentAttribute(
        SemanticContentAttribute attribute,
        UserInterfaceLayoutDirection traitsDirection);

    // --- Drawing -------------------------------------------------------------------
    // Draws the view's own content in bounds coordinates, over its background
    // and under its subviews. `dirtyRect` is the part that needs drawing.
    virtual void draw(gfx::Context& context, const gfx::Rect& dirtyRect) {
        (void)context;
        (void)dirtyRect;
    }
    void setNeedsDisplay();
    void setNeedsDisplayInRect(const gfx::Rect& rect);
    bool needsDisplay() const { return needsDisplay_; }
    // An image of this view and its subviews (presentation values) at the
    // display scale of its traits (the main screen's when unspecified).
    std::shared_ptr<gfx::Image> snapshotImage() const;
    std::shared_ptr<gfx::Image> snapshotImage(double scale) const;

    // --- Events ----------------------------------------------------------------------
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }

    // The deepest view at `point` (this view's coordinates) that takes touches:
    // hidden views, views with alpha below 0.01, views without user interaction
    // and views in an animation without AllowUserInteraction are skipped with
    // their subviews; subviews are tried front to back.
    virtual std::shared_ptr<View> hitTest(gfx::Point point, const Event* event);
    virtual bool pointInside(gfx::Point point, const Event* event) const;

    // Gesture recognisers attached here (they see touches of this view and of
    // its descendants).
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
        return gestureRecognizers_;
    }
    // Asked by a recogniser about to begin; false keeps it from beginning.
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
        (void)recognizer;
        return true;
    }

    // --- Coordinates ---------------------------------------------------------------
    // Between this view's bounds coordinates and another view's (transforms
    // included). nullptr stands for the window (the root of the tree when the
    // view is in no window).
    gfx::Point convertPointToView(gfx::Point point, const View* view) const;
    gfx::Point convertPointFromView(gfx::Point point, const View* view) const;
    // Rectangles convert as the bounding box of their corners.
    gfx::Rect convertRectToView(const gfx::Rect& rect, const View* view) const;
    gfx::Rect convertRectFromView(const gfx::Rect& rect, const View* view) const;
    // One step: from bounds coordinates to the superview's, and back.
    gfx::Point convertPointToSuperview(gfx::Point point) const;
    gfx::Point convertPointFromSuperview(gfx::Point point) const;
    // The map from this view's bounds coordinates to its superview's.
    gfx::AffineTransform transformToSuperview() const;

    // --- Responder -----------------------------------------------------------------
    // The owner (view controller) when there is one, else the superview.
    std::shared_ptr<Responder> nextResponder() const override;
    std::shared_ptr<Window> responderWindow() const override { return window(); }

    // --- Traits --------------------------------------------------------------------
    // The traits this view sees: its superview's (its window's screen's for a
    // window; the main screen's for a view in no window) with the overrides of
    // this view laid over.
    TraitCollection traitCollection() const override { return traitCollection_; }
    // Traits that replace inherited ones for this view and its descendants (a
    // container's override for a child); nullopt removes the override.
    const std::optional<TraitCollection>& overrideTraitCollection() const {
        return overrideTraitCollection_;
    }
    void setOverrideTraitCollection(std::optional<TraitCollection> traits);

    // --- Accessibility ------------------------------------------------------------
    virtual bool isAccessibilityElement() const { return isAccessibilityElement_; }
    void setIsAccessibilityElement(bool is) { isAccessibilityElement_ = is; }
    virtual std::optional<std::string> accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::optional<std::string> label) {
        accessibilityLabel_ = std::move(label);
    }
    virtual std::optional<std::string> accessibilityValue() const { return accessibilityValue_; }
    void setAccessibilityValue(std::optional<std::string> value) {
        accessibilityValue_ = std::move(value);
    }
    virtual std::optional<std::string> accessibilityHint() const { return accessibilityHint_; }
    void setAccessibilityHint(std::optional<std::string> hint) {
        accessibilityHint_ = std::move(hint);
    }
    virtual AccessibilityTraits accessibilityTraits() const { return accessibilityTraits_; }
    void setAccessibilityTraits(AccessibilityTraits traits) { accessibilityTraits_ = traits; }
    const std::optional<std::string>& accessibilityIdentifier() const {
        return accessibilityIdentifier_;
    }
    void setAccessibilityIdentifier(std::optional<std::string> identifier) {
        accessibilityIdentifier_ = std::move(identifier);
    }
    bool accessibilityElementsHidden() const { return accessibilityElementsHidden_; }
    void setAccessibilityElementsHidden(bool hidden) { accessibilityElementsHidden_ = hidden; }
    bool accessibilityViewIsModal() const { return accessibilityViewIsModal_; }
    void setAccessibilityViewIsModal(bool modal) { accessibilityViewIsModal_ = modal; }

    // --- Animation -----------------------------------------------------------------
    using AnimationBlock = std::function<void()>;
    using CompletionBlock = std::function<void(bool finished)>;

    // Changes made to animatable properties inside `animations` animate from
    // their old to their new values over `duration` after `delay`; the model
    // values change at once. `completion` runs once every animation of the block
    // ended (finished = true) or was replaced or removed (false); it runs later
    // from the animator, never inside this call.
    static void animate(double duration,
                        double delay,
                        ViewAnimationOptions options,
                        const AnimationBlock& animations,
                        CompletionBlock completion = nullptr);
    static void animate(double duration,
                        const AnimationBlock& animations,
                        CompletionBlock completion = nullptr);
    // A spring that comes to rest by the end of `duration`.
    static void animateWithSpring(double duration,
                                  double delay,
                                  double dampingRatio,
                                  double initialVelocity,
                                  ViewAnimationOptions options,
                                  const AnimationBlock& animations,
                                  CompletionBlock completion = nullptr);
    // Changes inside `actions` take effect without animating, even inside an
    // animation block.
    static void performWithoutAnimation(const AnimationBlock& actions);
    static bool areAnimationsEnabled();
    static void setAnimationsEnabled(bool enabled);
    // Whether a setter called now would animate.
    static bool isInAnimationBlock();
    // Whether the innermost block is performWithoutAnimation's (so a change that
    // would start its own animation should not).
    static bool isPerformingWithoutAnimation();

    // The values being shown: mid-flight values of running animations, else the
    // model values. Rendering draws these.
    struct Presentation {
        gfx::Point center;
        gfx::Rect bounds;
        gfx::AffineTransform transform;
        double alpha = 1;
        std::optional<gfx::Color> backgroundColor;
        double cornerRadius = 0;
        double borderWidth = 0;
        gfx::Color borderColor;
        gfx::Color shadowColor;
        double shadowOpacity = 0;
        gfx::Size shadowOffset;
        double shadowRadius = 0;
        gfx::Rect frame() const;
    };
    Presentation presentation() const;
    gfx::Rect presentationFrame() const;
    gfx::Point presentationCenter() const;
    gfx::Rect presentationBounds() const;
    gfx::AffineTransform presentationTransform() const;
    double presentationAlpha() const;
    std::optional<gfx::Color> presentationBackgroundColor() const;

    bool hasAnimations() const { return !animations_.empty(); }
    bool isAnimating(AnimatableProperty property) const;
    // Stops every animation of this view; completions see finished = false.
    void removeAllAnimations();

    // ===================================================================================
    // Auto layout. Storage and hooks for the constraint engine; the members that
    // need the solver are defined in ViewConstraints.cpp (owned by auto layout).
    // ===================================================================================

    // Whether the frame set by hand (and the autoresizing mask) is turned into
    // constraints. Views that use constraints set this to false.
    bool translatesAutoresizingMaskIntoConstraints() const {
        return translatesAutoresizingMaskIntoConstraints_;
    }
    void setTranslatesAutoresizingMaskIntoConstraints(bool translates);

    // Constraints held by this view (the nearest common ancestor of their items
    // holds a constraint once activated).
    // A copy: deactivating constraints while walking it is safe.
    std::vector<std::shared_ptr<LayoutConstraint>> constraints() const { return constraints_; }
    void addConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    void addConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    void removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    void removeConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);

    // Content hugging (resists growing beyond the intrinsic size, 250 by default)
    // and compression resistance (resists shrinking below it, 750 by default).
    LayoutPriority contentHuggingPriority(LayoutConstraintAxis axis) const;
    void setContentHuggingPriority(LayoutPriority priority, LayoutConstraintAxis axis);
    LayoutPriority contentCompressionResistancePriority(LayoutConstraintAxis axis) const;
    void setContentCompressionResistancePriority(LayoutPriority priority,
                                                 LayoutConstraintAxis axis);

    // Where the content's visual edges lie inside the frame (the alignment rect
    // is the frame inset by these).
    const gfx::EdgeInsets& alignmentRectInsets() const { return alignmentRectInsets_; }
    void setAlignmentRectInsets(const gfx::EdgeInsets& insets);
    gfx::Rect alignmentRectForFrame(const gfx::Rect& frame) const;
    gfx::Rect frameForAlignmentRect(const gfx::Rect& alignmentRect) const;

    // Baselines for baseline anchors: distances from the top of the alignment
    // rect to the first baseline and from the last baseline to its bottom.
    // Views without text answer the whole height / 0; labels override.
    virtual double firstBaselineOffsetFromTop() const;
    virtual double lastBaselineOffsetFromBottom() const;

    // Layout guides owned by this view.
    std::vector<std::shared_ptr<LayoutGuide>> layoutGuides() const { return layoutGuides_; }
    void addLayoutGuide(const std::shared_ptr<LayoutGuide>& guide);
    void removeLayoutGuide(const std::shared_ptr<LayoutGuide>& guide);
    // Guides that follow the layout margins and the safe area (made on first use).
    std::shared_ptr<LayoutGuide> layoutMarginsGuide();
    std::shared_ptr<LayoutGuide> safeAreaLayoutGuide();
    std::shared_ptr<LayoutGuide> readableContentGuide();

    // Anchors of this view's alignment rect.
    std::shared_ptr<LayoutXAxisAnchor> leadingAnchor();
    std::shared_ptr<LayoutXAxisAnchor> trailingAnchor();
    std::shared_ptr<LayoutXAxisAnchor> leftAnchor();
    std::shared_ptr<LayoutXAxisAnchor> rightAnchor();
    std::shared_ptr<LayoutXAxisAnchor> centerXAnchor();
    std::shared_ptr<LayoutYAxisAnchor> topAnchor();
    std::shared_ptr<LayoutYAxisAnchor> bottomAnchor();
    std::shared_ptr<LayoutYAxisAnchor> centerYAnchor();
    std::shared_ptr<LayoutYAxisAnchor> firstBaselineAnchor();
    std::shared_ptr<LayoutYAxisAnchor> lastBaselineAnchor();
    std::shared_ptr<LayoutDimension> widthAnchor();
    std::shared_ptr<LayoutDimension> heightAnchor();

    // The update-constraints pass (children before parents). Subclasses that
    // override updateConstraints must call View::updateConstraints last.
    virtual void updateConstraints();
    void setNeedsUpdateConstraints();
    bool needsUpdateConstraints() const { return needsUpdateConstraints_; }
    void updateConstraintsIfNeeded();

    // The smallest size (targetSize) that satisfies the constraints of this view
    // and its subviews, with the target pulled at the given priorities.
    gfx::Size systemLayoutSizeFittingSize(
        gfx::Size targetSize,
        LayoutPriority horizontalFittingPriority = LayoutPriorityFittingSizeLevel,
        LayoutPriority verticalFittingPriority = LayoutPriorityFittingSizeLevel);
    static constexpr gfx::Size LayoutFittingCompressedSize = {0, 0};
    static constexpr gfx::Size LayoutFittingExpandedSize = {1e6, 1e6};

    // Whether the constraints leave this view's position or size undetermined.
    bool hasAmbiguousLayout() const;
    // Which of this view's variables the constraints leave free (in the order
    // width, height, minX, minY); empty when none.
    std::vector<LayoutVariableKind> ambiguousLayoutVariables() const;
    // Moves an ambiguous view to another solution its constraints allow (a
    // debugging aid that shows where the freedom is); answers whether it moved.
    bool exerciseAmbiguityInLayout();
    // Diagnostics: the constraints that affect this view on an axis.
    std::vector<std::shared_ptr<LayoutConstraint>> constraintsAffectingLayoutForAxis(
        LayoutConstraintAxis axis) const;

    // Hooks the layout pass calls (all in ViewConstraints.cpp):
    // - applyConstraintLayout: just before layoutSubviews of this view; solves and
    //   sets the frames of the subviews (and this view, when it is a root) that
    //   constraints place.
    // - constraintsWillLeaveSuperview: before this view leaves its superview
    //   (constraints to views outside the moving subtree go away).
    // - constraintsDidMoveToWindow: after the subtree joined or left a window.
    // - intrinsicContentSizeDidChange: from invalidateIntrinsicContentSize.
    // - constraintGeometryDidChange: after setFrame/setBounds/setCenter changed
    //   geometry from outside the engine (autoresizing constraints follow it).
    void applyConstraintLayout();
    void constraintsWillLeaveSuperview();
    void constraintsDidMoveToWindow();
    void intrinsicContentSizeDidChange();
    void constraintGeometryDidChange();

    // Per-view storage of the constraint engine; the struct is defined by auto
    // layout (struct View::ConstraintStorage { … } in its own header).
    struct ConstraintStorage;
    const std::shared_ptr<ConstraintStorage>& constraintStorage() const {
        return constraintStorage_;
    }
    void setConstraintStorage(std::shared_ptr<ConstraintStorage> storage) {
        constraintStorage_ = std::move(storage);
    }
    // Set while the engine itself sets frames, so constraintGeometryDidChange is
    // not called for them.
    bool isApplyingConstraintFrames() const { return applyingConstraintFrames_; }
    void setApplyingConstraintFrames(bool applying) { applyingConstraintFrames_ = applying; }

    // ================================ end of auto layout ================================

  protected:
    // For subclasses' own animatable values (keys from AnimatableProperty::Custom):
    // call from a setter with the old and new model values; inside an animation
    // block this starts an animation. presentationValue answers the value to draw.
    void setAnimatableValue(AnimatableProperty key,
                            const AnimatableValue& oldValue,
                            const AnimatableValue& newValue);
    AnimatableValue presentationValue(AnimatableProperty key, const AnimatableValue& model) const;

  private:
    friend class Window;
    friend class Animator;
    friend class ViewRenderer;

    void commonInit();
    void insertSubviewAt(const std::shared_ptr<View>& view, size_t index);
    void detachFromSuperview(bool notify);
    void setWindowRecursively(const std::shared_ptr<Window>& window);
    void notifyWillMoveToWindow(Window* window);
    void notifyDidMoveToWindow();
    void boundsSizeDidChange(gfx::Size oldSize);
    void resizeWithOldSuperviewSize(gfx::Size oldSize, gfx::Size newSize);
    void markSubtreeNeedsLayout();
    void markSafeAreaDirty();
    void layoutPass();
    void updateConstraintsPass();
    void invalidateDisplay();
    void propagateTraits(const TraitCollection& inherited);
    TraitCollection inheritedTraitCollection() const;
    void propagateTintChange();
    bool tintInheritsFromAncestor() const { return !tintColor_.has_value(); }
    gfx::EdgeInsets computeSafeAreaInsets() const;
    void animateProperty(AnimatableProperty key,
                         const AnimatableValue& from,
                         const AnimatableValue& to);
    const PropertyAnimation* animationFor(AnimatableProperty key) const;
    // A property that only changes how the view draws: set, animate, redraw.
    template <typename T>
    void setDrawnProperty(T& member, const T& value, AnimatableProperty key) {
        if (value == member)
            return;
        const T old = member;
        member = value;
        animateProperty(key, old, value);
        invalidateDisplay();
    }
    void cancelAnimation(AnimatableProperty key);

    // Model values.
    gfx::Point center_;
    gfx::Rect bounds_;
    gfx::AffineTransform transform_;
    double alpha_ = 1;
    bool hidden_ = false;
    bool opaque_ = true;
    std::optional<gfx::Color> backgroundColor_;
    std::shared_ptr<gfx::Image> backgroundPatternImage_;
    std::optional<gfx::Color> tintColor_;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    gfx::Color borderColor_ = gfx::Color::black();
    gfx::Color shadowColor_ = gfx::Color::black();
    double shadowOpacity_ = 0;
    gfx::Size shadowOffset_ = {0, -3};
    double shadowRadius_ = 3;
    std::optional<gfx::Path> shadowPath_;
    bool allowsGroupOpacity_ = true;
    std::optional<gfx::BlendMode> compositingFilter_;
    bool clipsToBounds_ = false;
    std::shared_ptr<View> maskView_;
    ViewContentMode contentMode_ = ViewContentMode::ScaleToFill;
    int64_t tag_ = 0;

    // Tree.
    std::weak_ptr<View> superview_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::weak_ptr<Window> window_;
    std::weak_ptr<ViewOwner> owner_;

    // Layout.
    bool needsLayout_ = true;
    bool subtreeNeedsLayout_ = true;  // this view or a descendant needs the pass
    bool safeAreaDirty_ = true;
    bool needsDisplay_ = true;
    bool cachesDrawing_ = false;
    struct DrawingCache {
        std::unique_ptr<gfx::ImageContext> target;
        std::shared_ptr<gfx::Image> image;  // over the target's pixels
        gfx::Size size;
        gfx::Point origin;
        double scale = 0;
        bool dark = false;
        gfx::Color tint;
    };
    std::unique_ptr<DrawingCache> drawingCache_;
    ViewAutoresizing autoresizingMask_ = ViewAutoresizingNone;
    bool autoresizesSubviews_ = true;
    gfx::DirectionalEdgeInsets directionalLayoutMargins_ = {8, 8, 8, 8};
    bool insetsLayoutMarginsFromSafeArea_ = true;
    bool preservesSuperviewLayoutMargins_ = false;
    gfx::EdgeInsets additionalSafeAreaInsets_;
    gfx::EdgeInsets notifiedSafeAreaInsets_;
    SemanticContentAttribute semanticContentAttribute_ = SemanticContentAttribute::Unspecified;

    // Events.
    bool userInteractionEnabled_ = true;
    bool multipleTouchEnabled_ = false;
    bool exclusiveTouch_ = false;
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;

    // Traits.
    TraitCollection traitCollection_;
    std::optional<TraitCollection> overrideTraitCollection_;

    // Accessibility.
    bool isAccessibilityElement_ = false;
    std::optional<std::string> accessibilityLabel_;
    std::optional<std::string> accessibilityValue_;
    std::optional<std::string> accessibilityHint_;
    std::optional<std::string> accessibilityIdentifier_;
    AccessibilityTraits accessibilityTraits_ = AccessibilityTraitNone;
    bool accessibilityElementsHidden_ = false;
    bool accessibilityViewIsModal_ = false;

    // Animations in flight on this view (owned by the Animator).
    std::vector<PropertyAnimation*> animations_;

    // Auto layout.
    bool translatesAutoresizingMaskIntoConstraints_ = true;
    bool needsUpdateConstraints_ = true;
    bool subtreeNeedsUpdateConstraints_ = true;
    bool applyingConstraintFrames_ = false;
    std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
    std::vector<std::shared_ptr<LayoutGuide>> layoutGuides_;
    LayoutPriority huggingPriority_[2] = {LayoutPriorityDefaultLow, LayoutPriorityDefaultLow};
    LayoutPriority compressionResistancePriority_[2] = {LayoutPriorityDefaultHigh,
                                                        LayoutPriorityDefaultHigh};
    gfx::EdgeInsets alignmentRectInsets_;
    std::shared_ptr<ConstraintStorage> constraintStorage_;
};

}  // namespace ui
