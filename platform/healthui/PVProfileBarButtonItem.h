#pragma once
// The round profile icon shown at the right of a health screen's navigation
// bar. A tap goes to its one observer (held weakly); the item itself opens
// nothing.

#include <memory>

#include "healthui/PVProfileIconObserver.h"
#include "ui/controls/BarButtonItem.h"

namespace healthui {

class PVProfileBarButtonItem : public ui::BarButtonItem {
  public:
    PVProfileBarButtonItem();

    std::shared_ptr<PVProfileIconObserver> profileIconObserver() const { return observer_->lock(); }
    void setProfileIconObserver(std::weak_ptr<PVProfileIconObserver> observer) {
        *observer_ = std::move(observer);
    }
    // What a tap does.
    void tapped();

    // The drawn icon: a head and shoulders in a circle.
    static std::shared_ptr<gfx::Image> profileIconImage();

  private:
    PVProfileBarButtonItem(std::shared_ptr<std::weak_ptr<PVProfileIconObserver>> observer);

    // Shared with the item's action, which cannot reach the item's own type.
    std::shared_ptr<std::weak_ptr<PVProfileIconObserver>> observer_;
};

}  // namespace healthui
