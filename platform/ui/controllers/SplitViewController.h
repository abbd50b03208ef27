#pragma once
// A split view controller: a primary (list) and a secondary (detail) view
// controller. On a regular width it is expanded: the primary column sits
// beside the secondary (or is hidden, or slides over it, as the display mode
// says), its width a fraction of the whole within a minimum and a maximum. On
// a compact width it collapses into the primary alone: the delegate may take
// the secondary, else it is pushed onto the primary navigation controller, and
// it is taken off again when the width turns regular (a rotation, a change of
// the size class that a parent lays over). Showing a detail pushes it while
// collapsed and replaces the secondary while expanded. The display-mode button
// item hides and shows the primary column. Create with base::make<T>().

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/controllers/ViewController.h"

namespace ui {

class BarButtonItem;
class GestureRecognizer;
class NavigationController;
class SplitViewController;
class View;

// The platform's numbers.
enum class SplitViewControllerDisplayMode {
    Automatic = 0,       // as fits the size: all visible when wide, primary hidden when tall
    PrimaryHidden = 1,   // the secondary alone
    AllVisible = 2,      // side by side
    PrimaryOverlay = 3,  // the primary slides over the secondary
};

// Every operation is optional.
class SplitViewControllerDelegate {
  public:
    virtual ~SplitViewControllerDelegate() = default;
    // Before the display mode changes (not while collapsed).
    virtual void willChangeToDisplayMode(SplitViewController& splitViewController,
                                         SplitViewControllerDisplayMode displayMode) {
        (void)splitViewController;
        (void)displayMode;
    }
    // What the display-mode button switches to; Automatic: the built-in choice.
    virtual SplitViewControllerDisplayMode targetDisplayModeForActionInSplitViewController(
        SplitViewController& splitViewController) {
        (void)splitViewController;
        return SplitViewControllerDisplayMode::Automatic;
    }
    // True: the delegate showed `viewController` itself.
    virtual bool showViewController(SplitViewController& splitViewController,
                                    const std::shared_ptr<ViewController>& viewController,
                                    const std::shared_ptr<Responder>& sender) {
        (void)splitViewController;
        (void)viewController;
        (void)sender;
        return false;
    }
    virtual bool showDetailViewController(SplitViewController& splitViewController,
                                          const std::shared_ptr<ViewController>& viewController,
                                          const std::shared_ptr<Responder>& sender) {
        (void)splitViewController;
        (void)viewController;
        (void)sender;
        return false;
    }
    // The controller that becomes the only one when collapsing (nullptr: the primary).
    virtual std::shared_ptr<ViewController> primaryViewControllerForCollapsingSplitViewController(
        SplitViewController& splitViewController) {
        (void)splitViewController;
        return nullptr;
    }
    // The primary once expanded again (nullptr: the collapsed one).
    virtual std::shared_ptr<ViewController> primaryViewControllerForExpandingSplitViewController(
        SplitViewController& splitViewController) {
        (void)splitViewController;
        return nullptr;
    }
    // True: the delegate dealt with the secondary (it is let go); false: it is
    // pushed onto the primary navigation controller.
    virtual bool collapseSecondaryViewController(
        SplitViewController& splitViewController,
        const std::shared_ptr<ViewController>& secondaryViewController,
        const std::shared_ptr<ViewController>& primaryViewController) {
        (void)splitViewController;
        (void)secondaryViewController;
        (void)primaryViewController;
        return false;
    }
    // The secondary once expanded again; nullptr: what was pushed onto the
    // primary navigation controller while collapsed is taken off again.
    virtual std::shared_ptr<ViewController>
    separateSecondaryViewControllerFromPrimaryViewController(
        SplitViewController& splitViewController,
        const std::shared_ptr<ViewController>& primaryViewController) {
        (void)splitViewController;
        (void)primaryViewController;
        return nullptr;
    }
    virtual std::optional<InterfaceOrientationMask>
    splitViewControllerSupportedInterfaceOrientations(SplitViewController& splitViewController) {
        (void)splitViewController;
        return std::nullopt;
    }
};

class SplitViewController : public ViewController {
  public:
    using DisplayMode = SplitViewControllerDisplayMode;

    // A width setting left to the split view.
    static constexpr double AutomaticDimension = -1;
    // What the automatic widths come to.
    static constexpr double DefaultPrimaryColumnWidthFraction = 0.4;
    static constexpr double DefaultPrimaryColumnWidth = 320;
    // Seconds a change of the display mode takes.
    static constexpr double DisplayModeAnimationDuration = 0.3;
    // How far from the leading edge a swipe may start to show the hidden primary.
    static constexpr double RevealGestureEdgeWidth = 30;

    SplitViewController();
    SplitViewController(std::optional<std::string> nibName, std::optional<base::Bundle> nibBundle);
    explicit SplitViewController(base::KeyedUnarchiver& coder);
    ~SplitViewController() override;
    void didCreate() override;

    std::string className() const override { return "SplitViewController"; }

    // --- Controllers -------------------------------------------------------------------
    // [primary, secondary] while expanded; [primary] while collapsed (or without a secondary).
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return vcs_; }
    // One or two controllers; while collapsed the secondary collapses at once.
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> viewControllers);

    std::shared_ptr<SplitViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SplitViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Whether only the primary shows (a compact width). Before the view loads:
    // whether it would be so.
    bool isCollapsed() const;

    // --- Display mode ------------------------------------------------------------------
    DisplayMode preferredDisplayMode() const { return preferredDisplayMode_; }
    void setPreferredDisplayMode(DisplayMode mode);
    // The arrangement in effect (never Automatic); AllVisible while collapsed.
    DisplayMode displayMode() const;
    // A bar button item that hides or shows the primary column (its action is
    // the delegate's target mode, else the built-in one). It reads as the
    // primary's title while the primary is hidden and shows a glyph while all is
    // visible; collapsed, it is disabled and empty.
    std::shared_ptr<BarButtonItem> displayModeButtonItem();
    // What the display-mode button would switch to now.
    DisplayMode targetDisplayModeForAction();
    // Whether a swipe in from the leading edge shows a hidden primary (true by default).
    bool presentsWithGesture() const { return presentsWithGesture_; }
    void setPresentsWithGesture(bool presents) { presentsWithGesture_ = presents; }

    // --- Column widths -----------------------------------------------------------------
    // The primary column is fraction × width, kept within [minimum, maximum];
    // AutomaticDimension leaves each to the split view.
    double preferredPrimaryColumnWidthFraction() const { return preferredFraction_; }
    void setPreferredPrimaryColumnWidthFraction(double fraction);
    double minimumPrimaryColumnWidth() const { return minimumWidth_; }
    void setMinimumPrimaryColumnWidth(double width);
    double maximumPrimaryColumnWidth() const { return maximumWidth_; }
    void setMaximumPrimaryColumnWidth(double width);
    // The primary column's width in the current size (0 while collapsed).
    double primaryColumnWidth() const;
    // The divider between the columns (a hairline by default; 0 draws none).
    double gutterWidth() const;
    void setGutterWidth(double width);

    // --- ViewController ------------------------------------------------------------------
    void loadView() override;
    void showViewController(const std::shared_ptr<ViewController>& vc,
                            const std::shared_ptr<Responder>& sender) override;
    void showDetailViewController(const std::shared_ptr<ViewController>& vc,
                                  const std::shared_ptr<Responder>& sender) override;
    void traitCollectionDidChange(const std::optional<TraitCollection>& previous) override;
    // Side by side, each column gets its own width.
    gfx::Size sizeForChildContentContainer(const std::shared_ptr<ViewController>& child,
                                           gfx::Size parentSize) const override;
    std::shared_ptr<ViewController> childViewControllerForStatusBarStyle() const override;
    std::shared_ptr<ViewController> childViewControllerForStatusBarHidden() const override;
    InterfaceOrientationMask supportedInterfaceOrientations() const override;

    // --- For the toolkit ------------------------------------------------------------------
    void layoutColumns();
    // Views of the container (for tests and dumps).
    const std::shared_ptr<View>& gutterView() const { return gutter_; }
    const std::shared_ptr<View>& dimmingView() const { return dimming_; }

  private:
    class RevealGestureDelegate;

    std::shared_ptr<SplitViewController> self();
    bool wantsCollapsed() const;
    void updateCollapse();
    void collapse();
    void separate();
    // The display mode that the preferred one means at the current size.
    DisplayMode resolvedDisplayMode() const;
    void changeDisplayMode(DisplayMode mode, bool animated);
    void performDisplayModeAction();
    void updateDisplayModeButton();
    void updatePrimaryTraits();
    void adoptChild(const std::shared_ptr<ViewController>& vc);
    void releaseChild(const std::shared_ptr<ViewController>& vc);
    void replaceSecondary(const std::shared_ptr<ViewController>& vc);
    bool isPrimaryShown() const;
    // The primary column's width in a split view of the given width.
    double columnWidthFor(double width) const;
    bool isRightToLeft() const;
    gfx::Rect primaryFrame(bool shown) const;
    gfx::Rect secondaryFrame() const;

    std::vector<std::shared_ptr<ViewController>> vcs_;
    std::weak_ptr<SplitViewControllerDelegate> delegate_;
    bool collapsed_ = false;
    // What collapsing set aside: the secondary (when nothing took it), the
    // navigation controller whose controllers moved onto the primary's stack,
    // and how deep that stack was before.
    std::shared_ptr<ViewController> collapsedSecondary_;
    std::shared_ptr<NavigationController> collapsedSecondaryNavigation_;
    size_t collapsedBaseCount_ = 0;

    DisplayMode preferredDisplayMode_ = DisplayMode::Automatic;
    DisplayMode displayMode_ = DisplayMode::AllVisible;
    // Set by the display-mode button until the size or the preference changes.
    std::optional<DisplayMode> chosenDisplayMode_;
    bool presentsWithGesture_ = true;
    double preferredFraction_ = AutomaticDimension;
    double minimumWidth_ = AutomaticDimension;
    double maximumWidth_ = AutomaticDimension;
    std::optional<double> gutterWidth_;

    std::shared_ptr<BarButtonItem> displayModeButtonItem_;
    std::shared_ptr<View> gutter_;
    std::shared_ptr<View> dimming_;
    std::shared_ptr<GestureRecognizer> revealRecognizer_;
    std::shared_ptr<RevealGestureDelegate> revealDelegate_;
    // A display-mode animation runs (the primary's view leaves once it is over).
    int displayModeAnimations_ = 0;
    bool updatingLayout_ = false;
    gfx::Size laidOutSize_;
};

// The nearest split view controller among a controller's ancestors.
std::shared_ptr<SplitViewController> splitViewControllerOf(const ViewController& viewController);

}  // namespace ui
