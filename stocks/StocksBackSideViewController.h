#pragma once
// A plain stand-in for the edit side until the real one lands: the listed
// symbols under a title, whether it is on screen, whether it loads, the
// rotation notice, and symbol search opened on top of it.

#include <memory>
#include <string>
#include <vector>

#include "ui/controllers/ViewController.h"

namespace ui {
class Label;
}

class StockPickerViewController;

class StocksBackSideViewController : public ui::ViewController {
  public:
    std::string className() const override { return "StocksBackSideViewController"; }

    // On screen: from the end of its appearance to the start of its disappearance.
    bool isShowing() const { return showing_; }
    bool isLoading() const { return false; }
    void didRotate() { ++rotations_; }
    int rotationCount() const { return rotations_; }
    // Opens symbol search over the back side (its host presents it).
    void showStockPickerAnimated(bool animated);
    // Made on first use; kept while the back side lives.
    const std::shared_ptr<StockPickerViewController>& pickerViewController();

    // ui::ViewController:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

  private:
    void reloadSymbols();

    std::shared_ptr<StockPickerViewController> picker_;
    std::vector<std::shared_ptr<ui::Label>> rows_;
    bool showing_ = false;
    int rotations_ = 0;
};
