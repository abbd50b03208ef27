// The main of every test executable: a fixed locale and time zone, quiet logs,
// and a runtime folder of the process's own.
#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cstdlib>
#include <memory>

#include "TempDir.h"
#include "base/Logger.h"

int main(int argc, char** argv) {
    setenv("TZ", "UTC", 1);
    tzset();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("UTC"));
    if (!std::getenv("LOG_LEVEL"))
        base::Logger::setThreshold(base::LogLevel::Error);
    // Cross-process notifications go to every process of the runtime folder:
    // tests running side by side would hear each other's posts. Child
    // processes inherit the folder, so a test still reaches its own children.
    std::unique_ptr<testing_support::TempDir> runtime;
    if (!std::getenv("SUITE_RUNTIME_DIR")) {
        runtime = std::make_unique<testing_support::TempDir>();
        setenv("SUITE_RUNTIME_DIR", runtime->str().c_str(), 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
