#pragma once
// The time scope last chosen anywhere in the app (0 year, 1 month, 2 week,
// 3 day, 4 hour; week at first), with its observers. Main thread.

#include <cstdint>
#include <memory>

#include "base/WeakSet.h"

class VLSelectedTimeScopeController;

class VLSelectedTimeScopeObserver {
  public:
    virtual ~VLSelectedTimeScopeObserver() = default;
    virtual void timeScopeControllerDidUpdateSelectedTimeScope(
        VLSelectedTimeScopeController& controller) = 0;
};

class VLSelectedTimeScopeController {
  public:
    VLSelectedTimeScopeController() = default;

    int64_t selectedTimeScope() const { return selectedTimeScope_; }
    // Tells every observer, also when the scope did not change.
    void setSelectedTimeScope(int64_t timeScope);

    void addObserver(const std::shared_ptr<VLSelectedTimeScopeObserver>& observer) {
        observers_.add(observer);
    }
    void removeObserver(const std::shared_ptr<VLSelectedTimeScopeObserver>& observer) {
        observers_.remove(observer);
    }

  private:
    int64_t selectedTimeScope_ = 2;
    base::WeakSet<VLSelectedTimeScopeObserver> observers_;
};
