#pragma once
// The recordings library's logging, used by the library and the app: each
// message carries "[<source file name>] " in front and goes to base::Logger
// under the subsystem "com.quenvar.recordings". Levels are the numbers the
// callers use: 4 error, 6 information, 7 warning.

#include <string>
#include <string_view>

enum class MQLogCategory { Default, LockScreen };

enum MQLogLevel { MQLogLevelError = 4, MQLogLevelInfo = 6, MQLogLevelWarning = 7 };

// sourceFile is the file's name without folder or extension ("RecorderAppDelegate").
void MQLog(MQLogCategory category,
           int level,
           std::string_view sourceFile,
           std::string_view message);
