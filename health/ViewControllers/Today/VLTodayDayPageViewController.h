#pragma once
// The Today tab's day pager: a horizontal page view controller of day lists
// that tells its delegate when it appears and disappears, and carries the
// shared profile button while it sits in a health navigation controller.

#include <memory>
#include <string>

#include "ui/controllers/PageViewController.h"
#include "ui/controls/BarButtonItem.h"

class VLTodayDayPageViewController;

class VLTodayDayPageViewControllerDelegate : public ui::PageViewControllerDelegate {
  public:
    virtual void dayPageViewControllerViewWillAppear(VLTodayDayPageViewController& pager,
                                                     bool animated) = 0;
    virtual void dayPageViewControllerViewWillDisappear(VLTodayDayPageViewController& pager,
                                                        bool animated) = 0;
    virtual void dayPageViewControllerViewDidAppear(VLTodayDayPageViewController& pager,
                                                    bool animated) = 0;
};

class VLTodayDayPageViewController : public ui::PageViewController {
  public:
    VLTodayDayPageViewController();

    std::string className() const override { return "VLTodayDayPageViewController"; }

    // ui::ViewController:
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void willMoveToParentViewController(const std::shared_ptr<ui::ViewController>& parent) override;

  private:
    std::shared_ptr<VLTodayDayPageViewControllerDelegate> dayDelegate() const;

    std::weak_ptr<ui::BarButtonItem> profileItem_;
};
