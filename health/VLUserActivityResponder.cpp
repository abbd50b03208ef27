/*
 * Supplies the fallbacks for replaying a breadcrumb chain: a controller that is no responder is
 * replaced by one shared object that ignores changes and answers itself to transitions.
 */
#include "VLUserActivityResponder.h"

#include "ui/controllers/ViewController.h"

std::shared_ptr<VLEmptyUserActivityResponder>
VLEmptyUserActivityResponder::emptyUserActivityResponder() {
    static const auto shared = std::make_shared<VLEmptyUserActivityResponder>();
    return shared;
}

void VLEmptyUserActivityResponder::applyChangeActivity(const base::Value&) {}

std::shared_ptr<VLUserActivityResponder> VLEmptyUserActivityResponder::applyTransitionActivity(
    const base::Value&) {
    return emptyUserActivityResponder();
}

std::shared_ptr<VLUserActivityResponder> VLAsUserActivityResponder(
    const std::shared_ptr<ui::ViewController>& object) {
    if (auto responder = std::dynamic_pointer_cast<VLUserActivityResponder>(object))
        return responder;
    return VLEmptyUserActivityResponder::emptyUserActivityResponder();
}

std::optional<int64_t> VLIntegerForActivityKey(const base::Value& activity, const char* key) {
    // The type is checked before the lookup, and the value's type after it: the string "3" under
    // the key counts as absent, just like a missing key.
    if (!activity.isDictionary())
        return std::nullopt;
    const base::Value* value = activity.find(key);
    if (!value || !value->isInteger())
        return std::nullopt;
    return value->asInt64();
}
