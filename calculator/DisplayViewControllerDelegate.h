#pragma once
// What the display controller passes on about the user's gestures on the
// display: a swipe, Copy, Paste (with the pasteboard's number in plain form,
// or none) and the display style its owner prefers. The interface only; the
// root controller implements it.

#include <optional>
#include <string>

#include "CalculationViewStyle.h"

class DisplayViewController;

class DisplayViewControllerDelegate {
  public:
    virtual ~DisplayViewControllerDelegate() = default;

    virtual void displayViewSwiped(DisplayViewController& controller) = 0;
    virtual void displayViewCopy(DisplayViewController& controller) = 0;
    virtual void displayViewPaste(DisplayViewController& controller,
                                  const std::optional<std::string>& text) = 0;
    virtual CalculationViewStyle displayViewPreferredStyle(DisplayViewController& controller) = 0;
};
