#pragma once
// A page view controller: shows one child controller at a time as a page and
// lets the user page to the one before or after it, which the data source
// names on demand. The pages sit in a paging scroll view (the previous, the
// current and the next page side by side, horizontally or vertically, with a
// gap between them); a drag moves them under the finger and a release settles
// on a page as the scroll view decelerates on the clock. The controller keeps
// the pages as children with the appearance callbacks of a real transition
// (the revealed page will appear as soon as it comes into view, and either
// appears or, when the user turns back, disappears again), tells its delegate
// before and after each transition the user makes, and pages by code with
// setViewControllers. Only the scroll transition style exists; page curl is
// not offered.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/controllers/ViewController.h"

namespace ui {

class PageViewController;
class ScrollView;

// The platform's numbers.
enum class PageViewControllerTransitionStyle { PageCurl = 0, Scroll = 1 };
enum class PageViewControllerNavigationOrientation { Horizontal = 0, Vertical = 1 };
enum class PageViewControllerNavigationDirection { Forward = 0, Reverse = 1 };

class PageViewControllerDataSource {
  public:
    virtual ~PageViewControllerDataSource() = default;
    // The page before / after `viewController`; nullptr when there is none.
    virtual std::shared_ptr<ViewController> viewControllerBeforeViewController(
        PageViewController& pageViewController,
        const std::shared_ptr<ViewController>& viewController) = 0;
    virtual std::shared_ptr<ViewController> viewControllerAfterViewController(
        PageViewController& pageViewController,
        const std::shared_ptr<ViewController>& viewController) = 0;
};

// Every operation is optional. Only transitions the user makes are reported.
class PageViewControllerDelegate {
  public:
    virtual ~PageViewControllerDelegate() = default;
    // A drag began to show another page.
    virtual void willTransitionToViewControllers(
        PageViewController& pageViewController,
        const std::vector<std::shared_ptr<ViewController>>& pendingViewControllers) {
        (void)pageViewController;
        (void)pendingViewControllers;
    }
    // The pages came to rest: `completed` when the pending page is now shown,
    // false when the user turned back to `previousViewControllers`.
    virtual void didFinishAnimating(
        PageViewController& pageViewController,
        bool finished,
        const std::vector<std::shared_ptr<ViewController>>& previousViewControllers,
        bool transitionCompleted) {
        (void)pageViewController;
        (void)finished;
        (void)previousViewControllers;
        (void)transitionCompleted;
    }
};

class PageViewController : public ViewController {
  public:
    using Completion = std::function<void(bool finished)>;

    // Room between pages unless the options say otherwise.
    static constexpr double DefaultInterPageSpacing = 0;

    // PageCurl is not offered: it is a programming error.
    PageViewController(
        PageViewControllerTransitionStyle style = PageViewControllerTransitionStyle::Scroll,
        PageViewControllerNavigationOrientation orientation =
            PageViewControllerNavigationOrientation::Horizontal,
        double interPageSpacing = DefaultInterPageSpacing);
    ~PageViewController() override;
    void didCreate() override;

    std::string className() const override { return "PageViewController"; }

    PageViewControllerTransitionStyle transitionStyle() const { return style_; }
    PageViewControllerNavigationOrientation navigationOrientation() const { return orientation_; }
    double interPageSpacing() const { return spacing_; }

    std::shared_ptr<PageViewControllerDataSource> dataSource() const { return dataSource_.lock(); }
    // Without a data source the user cannot page. Asking again for the neighbours.
    void setDataSource(std::weak_ptr<PageViewControllerDataSource> dataSource);
    std::shared_ptr<PageViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PageViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // The page shown (one controller; empty before the first setViewControllers).
    std::vector<std::shared_ptr<ViewController>> viewControllers() const;
    // Shows `viewControllers` (one page) — animated: scrolled in from the
    // direction's side (forward comes from the trailing side). The completion
    // runs once the page rests (finished false when a newer call or a touch
    // cut it short). The delegate is not told.
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> viewControllers,
                            PageViewControllerNavigationDirection direction,
                            bool animated,
                            Completion completion = nullptr);

    // The paging scroll view (made with the view).
    std::shared_ptr<ScrollView> scrollView() const;
    // Whether the pages are moving (dragged, settling or paging by code).
    bool isTransitioning() const;

    // --- ViewController ---------------------------------------------------------------
    void loadView() override;
    // The pages get their appearance calls from here, in step with what shows.
    bool shouldAutomaticallyForwardAppearanceMethods() const override { return false; }
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    std::shared_ptr<ViewController> childViewControllerForStatusBarStyle() const override;
    std::shared_ptr<ViewController> childViewControllerForStatusBarHidden() const override;

    // --- For the toolkit ----------------------------------------------------------------
    void layoutPages();

  private:
    class PageScrollView;
    class ScrollListener;
    friend class PageScrollView;
    friend class ScrollListener;

    enum class Side { Before, After };

    bool isHorizontal() const {
        return orientation_ == PageViewControllerNavigationOrientation::Horizontal;
    }
    bool isRightToLeft() const;
    bool isOnScreen() const;
    // The page length along the navigation axis and the step between pages.
    double pageLength() const;
    double stride() const;
    // Slots (0, 1, 2) in the order the content shows them.
    int slotOfCurrent() const;
    int slotCount() const;
    double offsetOfSlot(int slot) const;
    int slotOf(Side side) const;
    double currentOffset() const;
    gfx::Point pointFor(double along) const;
    double along(gfx::Point point) const;

    void refreshNeighbours();
    void installPage(const std::shared_ptr<ViewController>& vc, int slot);
    void removePage(const std::shared_ptr<ViewController>& vc);
    void placeContent();
    void scrollOffsetChanged();
    void reveal(Side side);
    void unreveal();
    void scrollDidRest();
    void finishTransition(bool completed);
    void replaceCurrent(const std::shared_ptr<ViewController>& vc);
    void endProgrammaticTransition(bool finished);
    bool appearsOnScreen() const;

    PageViewControllerTransitionStyle style_;
    PageViewControllerNavigationOrientation orientation_;
    double spacing_;
    std::weak_ptr<PageViewControllerDataSource> dataSource_;
    std::weak_ptr<PageViewControllerDelegate> delegate_;

    std::shared_ptr<PageScrollView> scroll_;
    std::shared_ptr<ScrollListener> listener_;
    std::shared_ptr<ViewController> current_;
    std::shared_ptr<ViewController> before_;
    std::shared_ptr<ViewController> after_;
    // The neighbour being revealed by the user, or brought in by code.
    std::shared_ptr<ViewController> pending_;
    std::optional<Side> pendingSide_;
    bool programmatic_ = false;
    Completion completion_;
    // Re-entrancy guard while the content is re-placed.
    bool placing_ = false;
    gfx::Size laidOutSize_;
};

}  // namespace ui
