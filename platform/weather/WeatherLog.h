#pragma once
// The weather library's log handles, one per category number: 0 interface,
// 3 city search, 4 updates, 5 background activity; other numbers share a
// "general" handle.

#include "base/Logger.h"

namespace weather {

inline constexpr int kLogCategoryInterface = 0;
inline constexpr int kLogCategorySearch = 3;
inline constexpr int kLogCategoryUpdate = 4;
inline constexpr int kLogCategoryBackground = 5;

const base::Logger& XELogForCategory(int category);

}  // namespace weather
