#pragma once
// What the weather preferences tell the app when another process changed
// them: the saved list in the app's defaults (with its new value), the cloud
// stand-in store, or the selected city.

#include "base/Value.h"

namespace weather {

class SynchronizedDefaultsDelegate {
  public:
    virtual ~SynchronizedDefaultsDelegate() = default;
    virtual void userDefaultsDidChange(const base::Value& value) { (void)value; }
    virtual void ubiquitousDefaultsDidChange() {}
    virtual void defaultSelectedCityDidGetUpdated() {}
};

}  // namespace weather
