#pragma once
// What a key grid reports: a finger went down on a key (no key named), and a
// key press completed (the identity the key carries at that moment, or None
// when the grid has no keys). The interface only; the root controller
// implements it.

#include "CalculatorButton.h"

class CalculatorKeypadView;

class CalculatorKeypadViewDelegate {
  public:
    virtual ~CalculatorKeypadViewDelegate() = default;

    virtual void touchDown(CalculatorKeypadView& keypad) = 0;
    virtual void touchUp(CalculatorKeypadView& keypad, CalculatorButton button) = 0;
};
