#pragma once
// The recordings library's user-visible texts by key: the "RecordingsFramework"
// table of the app's bundle, else the library's own English text, else the key.

#include <string>
#include <string_view>

std::string MQFrameworkString(std::string_view key);
