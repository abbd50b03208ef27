/*
 * Filters, formats and writes log lines to standard error or to a sink set for the whole process.
 * The threshold is read from the environment at first use and then kept in an atomic, so testing a
 * level takes no lock. Loggers share that threshold and the sink; one mutex covers the sink and
 * the writing, which keeps lines from different threads apart.
 */
#include "base/Logger.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace base {

namespace {

// Case does not matter, so "ERROR" works; an unset or unknown value gives Notice.
LogLevel levelFromEnvironment() {
    const char* value = std::getenv("LOG_LEVEL");
    if (!value)
        return LogLevel::Notice;
    static const struct {
        const char* name;
        LogLevel level;
    } names[] = {{"debug", LogLevel::Debug},   {"info", LogLevel::Info},
                 {"notice", LogLevel::Notice}, {"default", LogLevel::Notice},
                 {"error", LogLevel::Error},   {"fault", LogLevel::Fault},
                 {"off", LogLevel::Off}};
    for (const auto& n : names) {
        if (strcasecmp(value, n.name) == 0)
            return n.level;
    }
    return LogLevel::Notice;
}

// The static is set up at the first call, so a logger used during static initialization still
// finds a threshold.
std::atomic<int>& thresholdSlot() {
    static std::atomic<int> level{static_cast<int>(levelFromEnvironment())};
    return level;
}

std::mutex gSinkMutex;
Logger::Sink gSink = nullptr;
void* gSinkContext = nullptr;

}  // namespace

Logger::Logger(std::string subsystem, std::string category)
    : subsystem_(std::move(subsystem)), category_(std::move(category)) {}

LogLevel Logger::threshold() {
    return static_cast<LogLevel>(thresholdSlot().load());
}
void Logger::setThreshold(LogLevel level) {
    thresholdSlot() = static_cast<int>(level);
}

const char* Logger::levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Notice:
            return "notice";
        case LogLevel::Error:
            return "error";
        case LogLevel::Fault:
            return "fault";
        case LogLevel::Off:
            return "off";
    }
    return "?";
}

bool Logger::isEnabled(LogLevel level) const {
    // With the threshold at Notice (2), Info (1) is dropped and Error (3) passes. Off needs its
    // own test, because it would otherwise pass a threshold of Off.
    return level != LogLevel::Off && level >= threshold();
}

void Logger::setSink(Sink sink, void* context) {
    std::lock_guard lock(gSinkMutex);
    gSink = sink;
    gSinkContext = context;
}

void Logger::log(LogLevel level, std::string_view message) const {
    if (!isEnabled(level))
        return;
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    int millis =
        static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d", tm.tm_hour, tm.tm_min, tm.tm_sec,
                  millis);
    std::string line = std::string(stamp) + " " + levelName(level) + " " + subsystem_ + ":" +
                       category_ + " " + std::string(message);
    // Still held while the sink runs, so a sink must not log or call setSink() itself.
    std::lock_guard lock(gSinkMutex);
    if (gSink) {
        gSink(gSinkContext, line);
        return;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace base
