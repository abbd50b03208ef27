#pragma once
// The gallery's screens: the gallery itself (the root of the navigation
// stack, titled "Gallery" in a large title) and the screen its "Push" button
// pushes, so the gallery shows a navigation push as well as the controls.

#include <memory>

#include "ui/ViewController.h"

namespace uidemo {

class GalleryViewController : public ui::ViewController {
  public:
    std::string className() const override { return "GalleryViewController"; }
    void loadView() override;
    void viewDidLoad() override;
};

class PushedViewController : public ui::ViewController {
  public:
    std::string className() const override { return "PushedViewController"; }
    void viewDidLoad() override;
};

}  // namespace uidemo
