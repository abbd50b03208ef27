#pragma once
// The calculator's only window: a platform window whose class tells the
// window layer that its windows are secure. Nothing else of its own.

#include <memory>
#include <string>

#include "ui/views/Window.h"
#include "ui/views/WindowSecurity.h"

class CalculatorWindow : public ui::Window, public ui::SecureWindowClass {
  public:
    CalculatorWindow() = default;
    explicit CalculatorWindow(std::shared_ptr<ui::Screen> screen) : ui::Window(std::move(screen)) {}

    std::string className() const override { return "CalculatorWindow"; }
    // ui::SecureWindowClass:
    bool isSecure() const override { return true; }
};
