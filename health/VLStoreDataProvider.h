#pragma once
// The one process-wide provider of the store's recommended-apps data. Made on
// first use; it fetches nothing here (the recommended apps are not offered
// on this machine).

#include <memory>

#include "healthui/PVDisplayType.h"

class VLStoreDataProvider {
  public:
    static const std::shared_ptr<VLStoreDataProvider>& sharedInstance() {
        static const auto shared = std::make_shared<VLStoreDataProvider>();
        return shared;
    }

    // Whether it holds more than two recommended apps for the type: never yet.
    bool hasLocalStoreDataForPVDisplayType(const healthui::PVDisplayType& displayType) const {
        (void)displayType;
        return false;
    }
};
