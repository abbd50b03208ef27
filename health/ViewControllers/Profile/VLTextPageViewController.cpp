/*
 * Builds a read-only text page whose bar button dismisses it and then runs the stored handler. The
 * strings given at construction are held until the view and the button are made from them.
 */
#include "ViewControllers/Profile/VLTextPageViewController.h"

#include "base/Make.h"
#include "base/SelfReference.h"
#include "healthui/PVUIFonts.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationItem.h"

VLTextPageViewController::VLTextPageViewController(std::string title,
                                                   std::string text,
                                                   std::string doneTitle)
    : text_(std::move(text)), doneTitle_(std::move(doneTitle)) {
    setTitle(std::move(title));
}

void VLTextPageViewController::loadView() {
    textView_ = base::make<ui::TextView>();
    textView_->setEditable(false);
    textView_->setFont(healthui::pv_preferredFontForTextStyle(gfx::TextStyle::Body));
    textView_->setText(text_);
    textView_->setBackgroundColor(gfx::Color::systemBackground());
    textView_->setTextContainerInset({12, 12, 12, 12});
    // The text view is itself the root view, so it scrolls the whole page without a container.
    setView(textView_);
}

void VLTextPageViewController::viewDidLoad() {
    healthui::PVViewController::viewDidLoad();
    // The page owns this button through its navigation item, so a block holding the page strongly
    // would form a cycle.
    navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        doneTitle_, ui::BarButtonItemStyle::Plain,
        base::weakBlock(
            this, [](const auto& self, ui::BarButtonItem&) { self->dismissButtonPressed(); })));
}

void VLTextPageViewController::viewWillAppear(bool animated) {
    healthui::PVViewController::viewWillAppear(animated);
    textView_->setContentOffset({0, 0});
}

void VLTextPageViewController::dismissButtonPressed() {
    // The completion takes its own copy of the handler, so it can run without reaching back into a
    // page that may be gone after the dismissal.
    auto handler = dismissHandler_;
    auto presented = navigationController()
                         ? std::static_pointer_cast<ui::ViewController>(navigationController())
                         : std::static_pointer_cast<ui::ViewController>(shared_from_this());
    presented->dismissViewControllerAnimated(true, [handler] {
        if (handler)
            handler();
    });
}
