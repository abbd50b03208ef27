#pragma once
// The interface of anything that has traits and hears when they change: views,
// and later view controllers and presentation controllers.

#include <optional>

#include "ui/views/TraitCollection.h"

namespace ui {

class TraitEnvironment {
  public:
    virtual ~TraitEnvironment() = default;
    virtual TraitCollection traitCollection() const = 0;
    // Called after the collection changed; `previous` is absent the first time.
    virtual void traitCollectionDidChange(const std::optional<TraitCollection>& previous) {
        (void)previous;
    }
};

}  // namespace ui
