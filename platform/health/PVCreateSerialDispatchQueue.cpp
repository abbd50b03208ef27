/*
 * Joins the owner and the name into a label and makes a queue that carries it.
 */
#include "health/PVCreateSerialDispatchQueue.h"

#include <string>

#include "base/Make.h"

namespace health {

std::shared_ptr<base::DispatchQueue> PVCreateSerialDispatchQueue(std::string_view ownerName,
                                                                 std::string_view name) {
    // An empty owner becomes "health", so an empty owner with the name "sync" gives "health.sync";
    // without a name no dot is added.
    std::string label(ownerName.empty() ? "health" : ownerName);
    if (!name.empty())
        label += "." + std::string(name);
    return base::make<base::DispatchQueue>(std::move(label));
}

}  // namespace health
