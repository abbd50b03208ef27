#include "GalleryViewController.h"

#include "GalleryView.h"
#include "base/Make.h"
#include "ui/Label.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/NavigationController.h"

namespace uidemo {

void GalleryViewController::loadView() {
    setView(base::make<GalleryView>());
}

void GalleryViewController::viewDidLoad() {
    setTitle("Gallery");
    std::weak_ptr<ViewController> weakSelf = shared_from_this();
    std::static_pointer_cast<GalleryView>(view())->setPushAction([weakSelf] {
        auto self = weakSelf.lock();
        if (!self || !self->navigationController())
            return;
        self->navigationController()->pushViewController(base::make<PushedViewController>(), true);
    });
}

void PushedViewController::viewDidLoad() {
    setTitle("Pushed");
    view()->setBackgroundColor(gfx::Color::systemGroupedBackground());
    auto label = base::make<ui::Label>();
    label->setText("A screen pushed on the navigation stack");
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    view()->addSubview(label);
    auto guide = view()->layoutMarginsGuide();
    ui::LayoutConstraint::activateConstraints({
        label->leadingAnchor()->constraintEqualToAnchor(guide->leadingAnchor()),
        label->trailingAnchor()->constraintEqualToAnchor(guide->trailingAnchor()),
        label->centerYAnchor()->constraintEqualToAnchor(view()->centerYAnchor()),
    });
}

}  // namespace uidemo
