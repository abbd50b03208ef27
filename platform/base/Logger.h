#pragma once
// Unified logging: a logger names a subsystem and a category; messages go to
// standard error as "time level subsystem:category message", filtered by the
// LOG_LEVEL environment variable (debug, info, notice, error, fault, off).

#include <string>
#include <string_view>

namespace base {

enum class LogLevel { Debug = 0, Info, Notice, Error, Fault, Off };

class Logger {
  public:
    Logger(std::string subsystem, std::string category);

    void log(LogLevel level, std::string_view message) const;
    void debug(std::string_view message) const { log(LogLevel::Debug, message); }
    void info(std::string_view message) const { log(LogLevel::Info, message); }
    void notice(std::string_view message) const { log(LogLevel::Notice, message); }
    void error(std::string_view message) const { log(LogLevel::Error, message); }
    void fault(std::string_view message) const { log(LogLevel::Fault, message); }

    bool isEnabled(LogLevel level) const;
    const std::string& subsystem() const { return subsystem_; }
    const std::string& category() const { return category_; }

    // The threshold in force (from LOG_LEVEL, default notice); tests may change it.
    static LogLevel threshold();
    static void setThreshold(LogLevel level);
    static const char* levelName(LogLevel level);

    // Where lines go instead of standard error, for tests; nullptr restores it.
    using Sink = void (*)(void* context, const std::string& line);
    static void setSink(Sink sink, void* context);

  private:
    std::string subsystem_;
    std::string category_;
};

}  // namespace base
