#pragma once
// The command line's side of a loopback service that has started: prints its
// base addresses, one a line, for the caller to read, then blocks until
// SIGINT or SIGTERM arrives, or until `lifetimeSeconds` have passed when
// that is above 0. The caller stops the service afterwards.

#include <string>
#include <vector>

namespace loopback {

void announceAndWaitForStop(const std::vector<std::string>& addresses, double lifetimeSeconds = 0);

}  // namespace loopback
