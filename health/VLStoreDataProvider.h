#pragma once
// The one process-wide provider of the store's recommended-apps data. Made on
// first use; it fetches nothing here (the recommended apps are not offered
// on this machine).

#include <memory>

class VLStoreDataProvider {
  public:
    static const std::shared_ptr<VLStoreDataProvider>& sharedInstance() {
        static const auto shared = std::make_shared<VLStoreDataProvider>();
        return shared;
    }
};
