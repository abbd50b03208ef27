#pragma once
// The health screens' navigation controller: optionally with large titles,
// and with one shared profile bar button item that every root it shows
// carries at the right of its navigation bar. Palettes are the toolkit's
// (attachPalette / paletteForEdge). Not a screen of its own.

#include <memory>
#include <string>

#include "healthui/PVProfileBarButtonItem.h"
#include "ui/controllers/NavigationController.h"

namespace healthui {

class PVNavigationController : public ui::NavigationController {
  public:
    explicit PVNavigationController(std::shared_ptr<ui::ViewController> rootViewController);
    // A navigation controller whose bar prefers large titles.
    static std::shared_ptr<PVNavigationController> largeTitlesNavigationController(
        std::shared_ptr<ui::ViewController> rootViewController);

    std::string className() const override { return "PVNavigationController"; }
    void didCreate() override;

    bool usesLargeTitles() const { return largeTitles_; }
    // Made on first use and put on the root's navigation item.
    std::shared_ptr<PVProfileBarButtonItem> commonProfileBarButtonItem();

  private:
    bool largeTitles_ = false;
    std::shared_ptr<PVProfileBarButtonItem> profileItem_;
};

}  // namespace healthui
