#pragma once
// The two columns of the horizontal root: the list-only controller (primary)
// and the record-and-list controller (secondary), with no divider, no width
// limit and no reveal gesture.

#include <memory>
#include <string>

#include "ui/controllers/SplitViewController.h"

class MQSplitViewController : public ui::SplitViewController {
  public:
    MQSplitViewController(
        std::shared_ptr<ui::ViewController> listOnlyNavigationViewController,
        std::shared_ptr<ui::ViewController> recordAndListNavigationViewController);
    void didCreate() override;
    std::string className() const override { return "MQSplitViewController"; }

    const std::shared_ptr<ui::ViewController>& listOnlyViewController() const { return listOnly_; }
    const std::shared_ptr<ui::ViewController>& recordAndListViewController() const {
        return recordAndList_;
    }

  private:
    std::shared_ptr<ui::ViewController> listOnly_;
    std::shared_ptr<ui::ViewController> recordAndList_;
};
