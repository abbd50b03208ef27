/*
 * Each default fails with the name of its hook, so an omission surfaces when the hook is called,
 * not at compile time.
 */
#include "MQViewLayout.h"

#include "base/Assert.h"

std::optional<MQViewList> MQViewLayout::loadViews() {
    BASE_FAIL("Subclass must implement -{}", "loadViews");
}

std::optional<MQConstraintList> MQViewLayout::loadGuideConstraints() {
    BASE_FAIL("Subclass must implement -{}", "loadGuideConstraints");
}

void MQViewLayout::prepareViewsForReuse() {
    BASE_FAIL("Subclass must implement -{}", "prepareViewsForReuse");
}
