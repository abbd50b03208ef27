/*
 * Resolves an item's weak reference to the view behind it and builds its label for messages,
 * allowing for an object that has since gone.
 */
#include "ui/layout/LayoutItem.h"

#include <cstdio>

#include "ui/layout/LayoutGuide.h"

namespace ui {

LayoutItem::LayoutItem(const std::shared_ptr<LayoutGuide>& guide)
    : guide_(guide), identity_(guide.get()), isGuide_(guide != nullptr) {}

std::shared_ptr<View> LayoutItem::owningView() const {
    if (isGuide_) {
        auto guide = guide_.lock();
        return guide ? guide->owningView() : nullptr;
    }
    return view_.lock();
}

std::string LayoutItem::description() const {
    char pointer[32];
    // The address is only printed, not dereferenced, so the label still identifies an object after
    // its destruction.
    std::snprintf(pointer, sizeof pointer, ":%p", identity_);
    if (isGuide_) {
        auto guide = guide_.lock();
        return "LayoutGuide'" + (guide ? guide->identifier() : std::string()) + "'" + pointer;
    }
    auto view = view_.lock();
    return (view ? view->className() : std::string("(gone)")) + pointer;
}

}  // namespace ui
