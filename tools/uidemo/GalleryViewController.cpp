/*
 * Hosts the gallery in a scroll view and turns its open requests into screens. loadView creates
 * both views, viewDidLoad then installs the open action on the gallery, and each layout pass sizes
 * the gallery and the scrollable area together. An alert is presented directly, while other
 * destinations are pushed on the navigation controller.
 */
#include "GalleryViewController.h"

#include "CollectionScreenViewController.h"
#include "GalleryView.h"
#include "TableScreenViewController.h"
#include "base/Make.h"
#include "ui/controllers/AlertController.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/AlertAction.h"
#include "ui/layout/LayoutAnchor.h"
#include "ui/layout/LayoutConstraint.h"
#include "ui/layout/LayoutGuide.h"
#include "ui/text/Label.h"

namespace uidemo {

void GalleryViewController::loadView() {
    scrollView_ = base::make<ui::ScrollView>();
    scrollView_->setBackgroundColor(gfx::Color::systemBackground());
    scrollView_->setAlwaysBounceVertical(true);
    gallery_ = base::make<GalleryView>();
    scrollView_->addSubview(gallery_);
    setView(scrollView_);
}

void GalleryViewController::viewDidLoad() {
    setTitle("Gallery");
    // The controller holds the gallery and the gallery holds this closure, so a strong pointer
    // would keep both alive for good.
    std::weak_ptr<ViewController> weakSelf = shared_from_this();
    gallery_->setOpenAction([weakSelf](GalleryView::Destination destination) {
        auto self = weakSelf.lock();
        if (!self)
            return;
        // Handled before the navigation controller is looked up, so alerts work without one; a
        // push is silently dropped in that case.
        if (destination == GalleryView::Destination::Alert) {
            auto alert = ui::AlertController::alertControllerWithTitle(
                "An alert", "With a message and two actions.", ui::AlertControllerStyle::Alert);
            alert->addAction(
                ui::AlertAction::actionWithTitle("Cancel", ui::AlertActionStyle::Cancel));
            alert->addAction(ui::AlertAction::actionWithTitle("OK", ui::AlertActionStyle::Default));
            self->presentViewController(alert, true);
            return;
        }
        auto navigation = self->navigationController();
        if (!navigation)
            return;
        std::shared_ptr<ui::ViewController> next;
        switch (destination) {
            case GalleryView::Destination::Table:
                next = base::make<TableScreenViewController>();
                break;
            case GalleryView::Destination::Collection:
                next = base::make<CollectionScreenViewController>();
                break;
            // Serves Pushed, as Alert has already returned. A destination added to the enum
            // without its own case would also open the plain screen.
            default:
                next = base::make<PushedViewController>();
                break;
        }
        navigation->pushViewController(next, true);
    });
}

// The width comes from the scroll view and the height from the rows. Content as wide as the scroll
// view leaves only vertical scrolling.
void GalleryViewController::viewDidLayoutSubviews() {
    double width = scrollView_->bounds().size.width;
    gfx::Size size = gallery_->sizeThatFits({width, 0});
    gallery_->setFrame({{0, 0}, size});
    scrollView_->setContentSize(size);
}

void PushedViewController::viewDidLoad() {
    setTitle("Pushed");
    view()->setBackgroundColor(gfx::Color::systemGroupedBackground());
    auto label = base::make<ui::Label>();
    label->setText("A screen pushed on the navigation stack");
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setNumberOfLines(0);
    // Otherwise the label's frame would be turned into constraints that conflict with those below.
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Has to precede the activation, since the constraints need the label and the view in one
    // hierarchy.
    view()->addSubview(label);
    auto guide = view()->layoutMarginsGuide();
    ui::LayoutConstraint::activateConstraints({
        label->leadingAnchor()->constraintEqualToAnchor(guide->leadingAnchor()),
        label->trailingAnchor()->constraintEqualToAnchor(guide->trailingAnchor()),
        label->centerYAnchor()->constraintEqualToAnchor(view()->centerYAnchor()),
    });
}

}  // namespace uidemo
