/*
 * Keeps a group of views, a guide and its constraints together while they move in and out of host
 * views. Insertion loads the views, adds guide and views to the host, and then loads and activates
 * the constraints, an order the constraints depend on. Removal detaches everything but keeps the
 * loaded objects, so a later insertion reuses them.
 */
#include "MQAbstractViewLayout.h"

#include "ui/controls/Control.h"
#include "ui/layout/LayoutConstraint.h"
#include "ui/layout/LayoutGuide.h"
#include "ui/views/View.h"

MQAbstractViewLayout::MQAbstractViewLayout() : guide_(std::make_shared<ui::LayoutGuide>()) {}

MQAbstractViewLayout::~MQAbstractViewLayout() = default;

void MQAbstractViewLayout::didCreate() {
    guide_->setIdentifier(className());
}

void MQAbstractViewLayout::setHidden(bool hidden) {
    if (hidden == hidden_)
        return;
    hidden_ = hidden;
    // Loads the views if necessary, so the first change away from the default can trigger loading.
    performWithLoadedViews(true, [hidden](ui::View& view) { view.setHidden(hidden); });
}

void MQAbstractViewLayout::setAlpha(double alpha) {
    if (alpha == alpha_)
        return;
    alpha_ = alpha;
    performWithLoadedViews(true, [alpha](ui::View& view) { view.setAlpha(alpha); });
}

void MQAbstractViewLayout::setEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    performWithLoadedViews(true, [enabled](ui::View& view) {
        if (auto* control = dynamic_cast<ui::Control*>(&view))
            control->setEnabled(enabled);
    });
}

void MQAbstractViewLayout::loadViewsIfNecessary() {
    if (views_)
        return;
    std::optional<MQViewList> loaded = loadViews();
    if (!loaded)
        return;  // asked again next time
    // Otherwise autoresizing masks would produce constraints that compete with the layout's own.
    for (const auto& view : *loaded)
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
    views_ = std::move(loaded);
}

void MQAbstractViewLayout::loadGuideConstraintsIfNecessary() {
    if (guideConstraints_)
        return;
    // A missing result is stored as an empty list, so this hook is not asked again, unlike
    // loadViews.
    guideConstraints_ = loadGuideConstraints().value_or(MQConstraintList{});
}

void MQAbstractViewLayout::insertIntoHostView(const std::shared_ptr<ui::View>& host) {
    loadViewsIfNecessary();
    hostView_ = host;
    host->addLayoutGuide(guide_);
    if (views_) {
        for (const auto& view : *views_)
            host->addSubview(view);
    }
    // Constraints can be added only once the items they join share the host as an ancestor.
    loadGuideConstraintsIfNecessary();
    host->addConstraints(*guideConstraints_);
}

void MQAbstractViewLayout::removeFromHostView() {
    if (auto owner = guide_->owningView()) {
        if (guideConstraints_) {
            for (const auto& constraint : *guideConstraints_) {
                // Each constraint is removed from whichever view holds it, which need not be the
                // host.
                if (auto holder = constraint->holder())
                    holder->removeConstraint(constraint);
            }
        }
        owner->removeLayoutGuide(guide_);
    }
    if (views_) {
        for (const auto& view : *views_)
            view->removeFromSuperview();
    }
}

void MQAbstractViewLayout::prepareForReuse() {
    prepareViewsForReuse();
}

void MQAbstractViewLayout::performWithLoadedViews(bool loadFirst,
                                                  const std::function<void(ui::View&)>& block) {
    if (!block)
        return;
    if (loadFirst)
        loadViewsIfNecessary();
    if (!views_)
        return;
    // The copy keeps the views alive and the iteration valid while the block runs.
    MQViewList views = *views_;
    for (const auto& view : views)
        block(*view);
}
