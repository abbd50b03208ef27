#pragma once
// A private world for one stocks test: its own data, runtime and shared
// preferences folders, fresh library singletons, a manual clock, a loopback
// quote server of fixtures as the service address, and captured log lines.
// Header-only so the app's tests share it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "QuoteServer.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Logger.h"
#include "base/RunLoop.h"
#include "base/URL.h"
#include "base/UserDefaults.h"
#include "stocks/NetPreferences.h"
#include "stocks/NewsUpdater.h"
#include "stocks/ServiceRequest.h"
#include "stocks/StockManager.h"
#include "stocks/StockUpdateManager.h"
#include "stocks/StocksPreferences.h"
#include "stocks/StocksWatchPreferences.h"
#include "support/TempDir.h"

namespace stocks_testing {

inline constexpr double kTimeout = 10;  // real seconds a test waits for loopback answers

// Log lines of every level while alive.
class LogCapture {
  public:
    LogCapture() {
        previous_ = base::Logger::threshold();
        base::Logger::setThreshold(base::LogLevel::Debug);
        base::Logger::setSink(&LogCapture::sink, this);
    }
    ~LogCapture() {
        base::Logger::setSink(nullptr, nullptr);
        base::Logger::setThreshold(previous_);
    }
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    size_t count(const std::string& text) const {
        size_t n = 0;
        for (const auto& line : lines())
            n += line.find(text) != std::string::npos;
        return n;
    }

  private:
    static void sink(void* context, const std::string& line) {
        auto* self = static_cast<LogCapture*>(context);
        std::lock_guard lock(self->mutex_);
        self->lines_.push_back(line);
    }
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    base::LogLevel previous_;
};

inline void resetLibrary() {
    StockManager::resetSharedManager();
    StockUpdateManager::resetSharedManager();
    NewsUpdater::resetSharedNewsUpdater();
    StocksPreferences::resetSharedPreferences();
    StocksWatchPreferences::resetSharedPreferences();
    ServiceRequest::setGeneratesOfflineData(false);
}

class StocksEnvironment {
  public:
    // An empty stored list unless told otherwise (no bundle default list).
    explicit StocksEnvironment(bool startServer = true) {
        std::filesystem::create_directories(dir / "runtime");
        std::filesystem::permissions(dir / "runtime", std::filesystem::perms::owner_all);
        std::filesystem::create_directories(dir / "shared");
        std::filesystem::create_directories(dir / "data");
        setenv("SUITE_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
        setenv("SUITE_SHARED_DEFAULTS_DIR", (dir / "shared").c_str(), 1);
        unsetenv("SUITE_WATCH_SETTINGS");
        base::UserDefaults::setSharedDefaultsDirectory(dir / "shared");
        base::setApplicationDataDirectory(dir / "data");
        base::UserDefaults::resetStandardUserDefaults();
        base::Bundle::setMainResourcePath(dir / "no-resources");
        resetLibrary();
        if (startServer) {
            server.start();
            NetPreferences::sharedPreferences().setServiceBaseURL(
                base::URL::parse(server.baseURL()));
        }
    }
    ~StocksEnvironment() {
        server.stop();
        // Answers still queued for the main thread are dropped with the singletons.
        base::RunLoop::main().runUntilIdle();
        resetLibrary();
        NetPreferences::sharedPreferences().setServiceBaseURL(std::nullopt);
        NetPreferences::sharedPreferences().setNetworkReachable(true);
        base::Bundle::setMainResourcePath({});
        base::UserDefaults::setSharedDefaultsDirectory({});
        base::setApplicationDataDirectory({});
        base::UserDefaults::resetStandardUserDefaults();
        unsetenv("SUITE_RUNTIME_DIR");
        unsetenv("SUITE_SHARED_DEFAULTS_DIR");
    }

    // Runs the main loop until the predicate holds (real-time bound).
    static bool runUntil(const std::function<bool()>& predicate) {
        return base::RunLoop::main().runUntil(predicate, kTimeout);
    }

    // The shared list becomes these symbols (unsaved, no quotes).
    static void setList(const std::vector<std::string>& symbols);

    testing_support::TempDir dir;
    base::ScopedManualClock clock{base::Date(727005600)};  // 2024-01-15T10:00:00Z
    quoteserver::QuoteServer server;
};

}  // namespace stocks_testing

#include "stocks/Stock.h"

inline void stocks_testing::StocksEnvironment::setList(const std::vector<std::string>& symbols) {
    auto& manager = StockManager::sharedManager();
    while (!manager.stocksList().empty())
        manager.removeStock(manager.stocksList().front());
    for (const auto& symbol : symbols)
        manager.addStock(std::make_shared<Stock>(symbol));
}
