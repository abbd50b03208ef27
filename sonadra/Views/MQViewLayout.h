#pragma once
// The base of concrete view layouts: the hooks it does not override report a
// broken contract ("Subclass must implement -loadViews"); display
// preparation has no default and must be given.

#include <optional>
#include <string>

#include "MQAbstractViewLayout.h"

class MQViewLayout : public MQAbstractViewLayout {
  public:
    std::string className() const override { return "MQViewLayout"; }

    // MQConcreteViewLayout:
    std::optional<MQViewList> loadViews() override;
    std::optional<MQConstraintList> loadGuideConstraints() override;
    void prepareViewsForReuse() override;
};
