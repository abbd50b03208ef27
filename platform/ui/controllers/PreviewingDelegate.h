#pragma once
// What a firm press on a registered source view asks: the controller to peek
// at a location (nullptr: no preview), what to do when the press commits, and,
// optionally, the presentation and dismissal of the peek with their
// transition coordinators (completion; cancelled when a press lifts before the
// peek showed).

#include <memory>

#include "gfx/Geometry.h"

namespace ui {

class PreviewingContext;
class TransitionCoordinator;
class ViewController;

class PreviewingDelegate {
  public:
    virtual ~PreviewingDelegate() = default;

    // `location` is in the context's source view.
    virtual std::shared_ptr<ViewController> previewViewControllerForLocation(
        PreviewingContext& context,
        gfx::Point location) = 0;
    virtual void commitViewController(PreviewingContext& context,
                                      const std::shared_ptr<ViewController>& viewController) = 0;
    virtual void willPresentViewController(PreviewingContext& context,
                                           const std::shared_ptr<ViewController>& viewController,
                                           TransitionCoordinator& coordinator) {
        (void)context;
        (void)viewController;
        (void)coordinator;
    }
    virtual void willDismissViewController(PreviewingContext& context,
                                           const std::shared_ptr<ViewController>& viewController,
                                           TransitionCoordinator& coordinator) {
        (void)context;
        (void)viewController;
        (void)coordinator;
    }
};

}  // namespace ui
