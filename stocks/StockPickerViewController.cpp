#include "StockPickerViewController.h"

#include "base/Make.h"
#include "ui/views/View.h"

void StockPickerViewController::loadView() {
    auto view = base::make<ui::View>();
    view->setBackgroundColor(gfx::Color(0.1, 0.1, 0.1));
    setView(view);
}
