#pragma once
// Matching the localisations something is available in against the user's
// preferred languages, through ICU's locale matcher: the best available
// localisation for the first preference that has a good enough match. The
// answer names the localisation exactly as the available list spells it.

#include <string>
#include <vector>

namespace base {

// The best of `available` for `preferences` (language tags, best first), as a
// list of at most one entry; empty when either list is empty. Entries that are
// not well-formed language tags are never chosen. When no preference matches,
// the first well-formed entry of `available` (the matcher's default).
std::vector<std::string> preferredLocalizations(const std::vector<std::string>& available,
                                                const std::vector<std::string>& preferences);

}  // namespace base
