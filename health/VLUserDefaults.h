#pragma once
// The app's key-value settings, kept in the health store's key-value
// defaults. Holds no values itself and has no defaults of its own; answers
// arrive on the store's queue and callers move to the main queue themselves.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Error.h"
#include "base/Value.h"

namespace health {
class PVHealthStore;
}

class VLUserDefaults {
  public:
    using Completion = std::function<void(bool success, std::optional<base::Error> error)>;
    using Callback =
        std::function<void(std::optional<base::Value> value, std::optional<base::Error> error)>;

    explicit VLUserDefaults(std::shared_ptr<health::PVHealthStore> healthStore);

    const std::shared_ptr<health::PVHealthStore>& healthStore() const { return healthStore_; }
    void setHealthStore(std::shared_ptr<health::PVHealthStore> store) {
        healthStore_ = std::move(store);
    }

    // The value must be a property list (an assertion otherwise).
    void setValue(const base::Value& value, const std::string& key, Completion completion);
    // Without a callback the store is not asked.
    void valueForKey(const std::string& key, Callback callback);

  private:
    std::shared_ptr<health::PVHealthStore> healthStore_;
};
