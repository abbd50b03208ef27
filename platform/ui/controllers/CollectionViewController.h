#pragma once
// A view controller whose view is a collection view made with the layout it
// was created with, and which is that collection view's data source and
// delegate (subclasses override the data source's and the delegate's
// operations; the base shows nothing). With useLayoutToLayoutNavigationTransitions,
// a controller pushed onto a navigation controller right above another
// collection view controller shares that controller's collection view: the
// push (and the pop back) changes the shared view's layout with an animation
// instead of sliding a new view in, and the data source and delegate stay
// those of the controller below. Subclasses that override the appearance or
// containment callbacks call the base. Create with base::make<T>(layout).

#include <memory>
#include <string>

#include "ui/controllers/ViewController.h"
#include "ui/lists/CollectionView.h"
#include "ui/lists/CollectionViewFlowLayout.h"

namespace ui {

class CollectionViewController : public ViewController,
                                 public CollectionViewDataSource,
                                 public CollectionViewDelegateFlowLayout {
  public:
    // A layout is required (BASE_ASSERT).
    explicit CollectionViewController(std::shared_ptr<CollectionViewLayout> layout);
    ~CollectionViewController() override;

    std::string className() const override { return "CollectionViewController"; }

    // The view, loaded when needed.
    std::shared_ptr<CollectionView> collectionView();
    void setCollectionView(std::shared_ptr<CollectionView> collectionView);
    // The layout the controller was made with (the one its collection view
    // shows while the controller is on top).
    const std::shared_ptr<CollectionViewLayout>& collectionViewLayout() const { return layout_; }

    // Set before the controller is pushed.
    bool useLayoutToLayoutNavigationTransitions() const { return layoutToLayout_; }
    void setUseLayoutToLayoutNavigationTransitions(bool use) { layoutToLayout_ = use; }

    // ViewController:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void willMoveToParentViewController(const std::shared_ptr<ViewController>& parent) override;
    void didMoveToParentViewController(const std::shared_ptr<ViewController>& parent) override;

    // CollectionViewDataSource: no items.
    int64_t numberOfItemsInSection(CollectionView& collectionView, int64_t section) override;
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView,
                                                               const IndexPath& indexPath) override;

  private:
    class NavigationDelegate;
    class LayoutAnimator;
    friend class NavigationDelegate;
    friend class LayoutAnimator;

    // The collection view of the controller right below this one on its
    // navigation stack, when this one shares it.
    std::shared_ptr<CollectionView> collectionViewToShare() const;
    static void installNavigationDelegate(const std::shared_ptr<NavigationController>& navigation);
    static void releaseNavigationDelegate(NavigationController* navigation);
    // Makes this controller the owner of its view again (after a controller
    // above that shared it went away) and puts its layout in charge.
    void reclaimSharedView();

    std::shared_ptr<CollectionViewLayout> layout_;
    bool layoutToLayout_ = false;
    bool sharesView_ = false;               // this controller's view is shared (either way)
    bool layoutTransitionPending_ = false;  // an animator will change the layout
    NavigationController* installedOn_ = nullptr;
    std::weak_ptr<NavigationController> installedNavigation_;
};

}  // namespace ui
