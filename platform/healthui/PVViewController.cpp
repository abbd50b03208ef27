/*
 * Sets the white background after the base viewDidLoad, so a subclass's later colour wins.
 */
#include "healthui/PVViewController.h"

#include "gfx/Color.h"
#include "ui/views/View.h"

namespace healthui {

void PVViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
}

}  // namespace healthui
