#pragma once
// A recording's date as the edit screen and the rows show it: the medium date
// style of the current locale ("Dec 27, 2026"); with the time of day when asked.

#include <string>

#include "base/Date.h"

std::string MQLocalizedRecordingDate(base::Date date, bool withTime = false);
