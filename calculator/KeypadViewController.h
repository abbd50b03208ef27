#pragma once
// The child controller that owns the two key grids: the basic one shows while
// the keypad area is at least as tall as wide, the scientific one while it is
// wider than tall. It picks the grid at the first layout pass, swaps them on a
// size change with a combined move and fade, keeps both grids' key states in
// step, and reports the keypad height the root controller lays out. Key
// touches go from the grids straight to the keypad delegate.

#include <memory>
#include <optional>
#include <string>

#include "CalculatorKeypadView.h"
#include "CalculatorKeypadViewDelegate.h"
#include "ui/controllers/ViewController.h"

class KeypadViewController : public ui::ViewController {
  public:
    KeypadViewController();
    explicit KeypadViewController(base::KeyedUnarchiver& coder);

    const std::shared_ptr<CalculatorKeypadView>& basicKeypad() const { return basicKeypad_; }
    const std::shared_ptr<CalculatorKeypadView>& scientificKeypad() const {
        return scientificKeypad_;
    }
    const std::shared_ptr<CalculatorKeypadView>& activeKeypad() const {
        return showingScientificKeypad_ ? scientificKeypad_ : basicKeypad_;
    }
    std::shared_ptr<CalculatorKeypadViewDelegate> keypadDelegate() const {
        return keypadDelegate_.lock();
    }
    void setKeypadDelegate(std::weak_ptr<CalculatorKeypadViewDelegate> delegate);
    bool isShowingScientificKeypad() const { return showingScientificKeypad_; }
    bool usingCommaForDecimal() const { return usingCommaForDecimal_; }
    void setUsingCommaForDecimal(bool usingComma);
    bool keypadInteractionEnabled() const { return keypadInteractionEnabled_; }
    void setKeypadInteractionEnabled(bool enabled);

    // The active grid's preferred height for the width (0 for the scientific one).
    double preferredHeight(double width) const;
    // The grid's size within an available size, its cells kept square at most.
    gfx::Size keypadSizeForAvailableSize(
        gfx::Size available,
        const std::shared_ptr<CalculatorKeypadView>& keypad = nullptr) const;

    void setShowingActive(bool active, CalculatorButton button);
    void setShowingAlternate(bool showing, CalculatorButton button);

    // Where the scientific grid starts so that its basic columns cover a basic
    // grid of size `basic`, and where the basic keys lie in a scientific grid.
    static gfx::Rect scientificKeypadTransitionFrame(gfx::Size basic, gfx::Size scientific);
    static gfx::Rect basicKeypadTransitionFrame(gfx::Size basic, gfx::Size scientific);

    // ui::ViewController:
    std::string className() const override { return "KeypadViewController"; }
    void loadView() override;
    void viewWillLayoutSubviews() override;
    void viewWillTransitionToSize(
        gfx::Size size,
        const std::shared_ptr<ui::TransitionCoordinator>& coordinator) override;

  private:
    std::shared_ptr<CalculatorKeypadView> basicKeypad_;
    std::shared_ptr<CalculatorKeypadView> scientificKeypad_;
    std::weak_ptr<CalculatorKeypadViewDelegate> keypadDelegate_;
    bool showingScientificKeypad_ = false;
    bool usingCommaForDecimal_ = false;
    bool keypadInteractionEnabled_ = true;
    bool initialLayout_ = true;
};
