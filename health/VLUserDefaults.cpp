/*
 * Forwards settings to the health store and reshapes its answer to a write for the caller.
 */
#include "VLUserDefaults.h"

#include "base/Assert.h"
#include "health/PVHealthStore.h"

VLUserDefaults::VLUserDefaults(std::shared_ptr<health::PVHealthStore> healthStore)
    : healthStore_(std::move(healthStore)) {}

void VLUserDefaults::setValue(const base::Value& value,
                              const std::string& key,
                              Completion completion) {
    BASE_ASSERT(value.isPropertyList());
    healthStore_->setDefaultValue(
        value, key, [completion = std::move(completion)](bool, std::optional<base::Error> error) {
            // The store's own flag is ignored: success means that no error came. Moving an
            // optional leaves it engaged, so argument order cannot change the flag.
            if (completion)
                completion(!error.has_value(), std::move(error));
        });
}

void VLUserDefaults::valueForKey(const std::string& key, Callback callback) {
    if (!callback)
        return;
    healthStore_->getDefaultValueForKey(key, std::move(callback));
}
