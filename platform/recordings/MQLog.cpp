/*
 * Puts the source name in front of a message and passes the line to one of two loggers, chosen by
 * category.
 */
#include "recordings/MQLog.h"

#include "base/Logger.h"

namespace {

const base::Logger& loggerFor(MQLogCategory category) {
    // Both loggers are built once, on the first call, and shared by later ones.
    static const base::Logger general("com.quenvar.recordings", "default");
    static const base::Logger lockScreen("com.quenvar.recordings", "lockscreen");
    return category == MQLogCategory::LockScreen ? lockScreen : general;
}

base::LogLevel levelFor(int level) {
    switch (level) {
        case MQLogLevelError:
            return base::LogLevel::Error;
        case MQLogLevelWarning:
            return base::LogLevel::Notice;
        // Information and unknown numbers alike are logged as Info, so no message is dropped for
        // its level.
        default:
            return base::LogLevel::Info;
    }
}

}  // namespace

void MQLog(MQLogCategory category,
           int level,
           std::string_view sourceFile,
           std::string_view message) {
    std::string line = "[" + std::string(sourceFile) + "] ";
    line += message;
    loggerFor(category).log(levelFor(level), line);
}
