#pragma once
// A display type's detail screen in a window, in a navigation controller, over
// the list fixture's real store.

#include <cstdint>
#include <memory>
#include <optional>

#include "DataListTestSupport.h"
#include "VLUserActivityManager.h"
#include "ViewControllers/Detail/VLDisplayTypeDetailViewController.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "platform/ui/support/UiTestSupport.h"
#include "ui/controllers/NavigationController.h"
#include "ui/views/Window.h"

namespace datalist_test {

class DetailPageFixture : public DataListFixture {
  protected:
    ~DetailPageFixture() override {
        window_.reset();
        base::RunLoop::main().runUntilIdle();
    }
    // The screen the type opens to, shown and settled.
    std::shared_ptr<ui::ViewController> open(int64_t identifier) {
        auto screen = vl_detailViewControllerWithProfile(type(identifier), profile(), std::nullopt);
        profile()->userActivityManager()->setRootViewController(screen);
        navigation_ = base::make<ui::NavigationController>(screen);
        window_ = ui_test::makeWindow();
        window_->setRootViewController(navigation_);
        window_->layoutIfNeeded();
        base::RunLoop::main().runUntilIdle();
        return screen;
    }
    std::shared_ptr<ui::NavigationController> navigation_;
    std::shared_ptr<ui::Window> window_;
};

}  // namespace datalist_test
