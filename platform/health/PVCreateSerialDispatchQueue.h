#pragma once
// A serial queue named after its owner (PVCreateSerialDispatchQueue), so logs
// and debuggers tell whose work runs: "<owner>" or "<owner>.<name>".

#include <memory>
#include <string_view>

#include "base/DispatchQueue.h"

namespace health {

std::shared_ptr<base::DispatchQueue> PVCreateSerialDispatchQueue(std::string_view ownerName,
                                                                 std::string_view name = {});

}  // namespace health
