#pragma once
// A registration that ends when its token is released (or invalidated): the
// token runs its unregister step once. Handed out by NotificationCenter; usable
// by any observer registry.

#include <functional>
#include <mutex>

namespace base {

class ObserverToken {
  public:
    explicit ObserverToken(std::function<void()> unregister);
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ~ObserverToken();

    // Unregisters now; later calls and the destructor do nothing.
    void invalidate();
    bool isValid() const;

  private:
    mutable std::mutex mutex_;
    std::function<void()> unregister_;
};

}  // namespace base
