#pragma once
// What the calculator model tells its owner: a new display value, a key whose
// highlight changes, a key whose alternate title changes. The interface only;
// the root controller implements it.

#include "CalculatorButton.h"
#include "DisplayValue.h"

class CalculatorModel;

class CalculatorModelDelegate {
  public:
    virtual ~CalculatorModelDelegate() = default;

    // After every assignment of the display value.
    virtual void calculatorModelDidUpdateDisplayValue(CalculatorModel& model,
                                                      const DisplayValue& displayValue,
                                                      bool shouldFlashDisplay) = 0;
    // A key's highlight: a pending operator, MemoryRecall while the memory
    // holds a value, Shift in 2nd mode. The key may be None.
    virtual void calculatorModelDidUpdateActiveState(CalculatorModel& model,
                                                     bool active,
                                                     CalculatorButton button) = 0;
    // A key's alternate title: Clear (true: AC), Radians (true: radians), and
    // the shiftable keys (true: their 2nd-mode title).
    virtual void calculatorModelDidUpdateAlternate(CalculatorModel& model,
                                                   bool alternate,
                                                   CalculatorButton button) = 0;
};
