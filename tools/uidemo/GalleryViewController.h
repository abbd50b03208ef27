#pragma once
// The gallery's screens: the gallery itself (the root of the navigation
// stack, titled "Gallery" in a large title, its controls in a scroll view)
// and the plain screen its "Push a screen" row pushes. The table and
// collection screens have their own files.

#include <memory>
#include <string>

#include "ui/controllers/ViewController.h"
#include "ui/lists/ScrollView.h"

namespace uidemo {

class GalleryView;

class GalleryViewController : public ui::ViewController {
  public:
    std::string className() const override { return "GalleryViewController"; }
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

  private:
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<GalleryView> gallery_;
};

class PushedViewController : public ui::ViewController {
  public:
    std::string className() const override { return "PushedViewController"; }
    void viewDidLoad() override;
};

}  // namespace uidemo
