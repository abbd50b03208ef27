// The device-configuration library, opened as an app opens it: its answer
// comes from the restrictions file in the data folder that this executable
// set, which also shows that the library uses the executable's base.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "base/FileSystem.h"
#include "base/Logger.h"
#include "base/Make.h"
#include "base/UserDefaults.h"
#include "deviceconfig/DCProfileConnection.h"
#include "support/TempDir.h"

namespace {

// Gives each test its own data folder and a freshly looked-up entry point. The library stays
// loaded between tests in one process, so its shared connection can outlive the folder of an
// earlier test and must not hold on to old answers.
class DCProfileConnectionTest : public ::testing::Test {
  protected:
    testing_support::TempDir dataFolder;

    void SetUp() override {
        base::setApplicationDataDirectory(dataFolder.path());
        const auto path =
            testing_support::binaryDir() / "bin" / "health" / deviceconfig::kLibraryFileName;
        // RTLD_NOW resolves every function while loading, so an undefined symbol fails here with
        // the text of dlerror and not in the middle of a test.
        library = dlopen(path.c_str(), RTLD_NOW);
        ASSERT_NE(library, nullptr) << dlerror();
        lookup = reinterpret_cast<deviceconfig::ClassLookupFunction>(
            dlsym(library, deviceconfig::kClassLookupSymbol));
        ASSERT_NE(lookup, nullptr) << dlerror();
    }
    // The data folder and the log threshold belong to the whole process, so both are put back even
    // when a test has failed.
    void TearDown() override {
        base::setApplicationDataDirectory({});
        base::Logger::setThreshold(threshold);
    }

    // The lookup returns an untyped pointer, and the cast is right only for this one class name.
    // It relies on SetUp having found the lookup function.
    const deviceconfig::DCProfileConnectionClass& connectionClass() {
        return *static_cast<const deviceconfig::DCProfileConnectionClass*>(
            lookup(deviceconfig::kProfileConnectionClassName));
    }
    // The temporary stream closes at the end of the statement, so the text is complete on disk
    // before the connection is asked.
    void writeRestrictions(const std::string& text) {
        std::ofstream(dataFolder / deviceconfig::kRestrictionsFileName) << text;
    }

    // Read while the fixture is constructed, before a test body can change it, so TearDown
    // restores the value from before the test.
    const base::LogLevel threshold = base::Logger::threshold();
    void* library = nullptr;
    deviceconfig::ClassLookupFunction lookup = nullptr;
};

TEST_F(DCProfileConnectionTest, FindsOnlyItsClassByName) {
    ASSERT_NE(lookup(deviceconfig::kProfileConnectionClassName), nullptr);
    EXPECT_STREQ(connectionClass().name, deviceconfig::kProfileConnectionClassName);
    // One extra letter is enough to miss, so the whole name is compared and not just its
    // beginning. Unknown, empty and null names all give null.
    EXPECT_EQ(lookup("DCProfileConnectionX"), nullptr);
    EXPECT_EQ(lookup(""), nullptr);
    EXPECT_EQ(lookup(nullptr), nullptr);
    EXPECT_EQ(&connectionClass().sharedConnection(), &connectionClass().sharedConnection());
}

// A missing file or a missing key means no restriction, so installation is allowed. A file that is
// there but cannot be understood forbids it, and so does a value of the wrong type such as "yes".
TEST_F(DCProfileConnectionTest, InstallationFollowsTheRestrictionsFileAsItChanges) {
    base::Logger::setThreshold(base::LogLevel::Fault);  // the unreadable rows log errors
    struct Case {
        const char* name;
        std::optional<std::string> file;  // none: no restrictions file
        bool allowed;
    };
    // The rows run in order against the same connection. The last one repeats the first after
    // several forbidding files, which shows that the answer is not remembered once the file is
    // gone.
    const Case cases[] = {
        {"no file", std::nullopt, true},
        {"forbidden", R"({"onDeviceAppInstallationAllowed": false})", false},
        {"allowed", R"({"onDeviceAppInstallationAllowed": true})", true},
        {"other restrictions only", R"({"cameraAllowed": false})", true},
        {"not JSON", "onDeviceAppInstallationAllowed = yes", false},
        {"not an object", "[false]", false},
        {"not a boolean", R"({"onDeviceAppInstallationAllowed": "yes"})", false},
        {"empty file", "", false},
        {"removed again", std::nullopt, true},
    };
    auto& connection = connectionClass().sharedConnection();
    for (const auto& c : cases) {
        // Every row starts without a file; remove does not fail when there is none.
        std::filesystem::remove(dataFolder / deviceconfig::kRestrictionsFileName);
        if (c.file)
            writeRestrictions(*c.file);
        EXPECT_EQ(connection.isOnDeviceAppInstallationAllowed(), c.allowed) << c.name;
    }
}

// Something that exists but cannot be read as a file must not be taken for a missing file, which
// would allow installation.
TEST_F(DCProfileConnectionTest, AFolderInPlaceOfTheFileForbidsInstallation) {
    base::Logger::setThreshold(base::LogLevel::Fault);
    std::filesystem::create_directory(dataFolder / deviceconfig::kRestrictionsFileName);
    EXPECT_FALSE(connectionClass().sharedConnection().isOnDeviceAppInstallationAllowed());
}

}  // namespace

namespace {

// The default is the reverse of the one for installation: without a clear true the answer is no,
// so a missing file, a missing key and the number 1 all refuse.
TEST_F(DCProfileConnectionTest, DiagnosticSubmissionIsAHostSettingThatDefaultsToNo) {
    base::Logger::setThreshold(base::LogLevel::Fault);
    struct Case {
        const char* name;
        std::optional<std::string> file;
        bool allowed;
    } cases[] = {
        {"no file", std::nullopt, false},
        {"other restrictions only", R"({"cameraAllowed": true})", false},
        {"allowed", R"({"diagnosticSubmissionAllowed": true})", true},
        {"not a boolean", R"({"diagnosticSubmissionAllowed": 1})", false},
        {"not JSON", "yes", false},
    };
    auto& connection = connectionClass().sharedConnection();
    for (const auto& c : cases) {
        std::filesystem::remove(dataFolder / deviceconfig::kRestrictionsFileName);
        if (c.file)
            writeRestrictions(*c.file);
        EXPECT_EQ(connection.isDiagnosticSubmissionAllowed(), c.allowed) << c.name;
    }
}

// The choice has three states: not set, declined and accepted. nullopt must stay distinct from
// false, so that a caller can tell a user who has not chosen from one who said no.
TEST_F(DCProfileConnectionTest, TheHealthDataChoiceIsSharedAndKnowsWhetherItWasSet) {
    testing_support::TempDir shared;
    // Points the shared settings at an empty folder, so the first read finds nothing and the
    // user's real settings are not touched.
    base::UserDefaults::setSharedDefaultsDirectory(shared.path());
    auto& connection = connectionClass().sharedConnection();
    EXPECT_EQ(connection.healthDataSubmissionAllowed(), std::nullopt);
    connection.setHealthDataSubmissionAllowed(false);
    EXPECT_EQ(connection.healthDataSubmissionAllowed(), false);
    // Another process of the user reads the same suite.
    auto other = base::make<base::UserDefaults>(deviceconfig::kDiagnosticsSuiteName);
    // A separate UserDefaults object for the same suite finds the value under its key, so the
    // connection stores the choice there and does not just keep it in memory.
    EXPECT_EQ(other->objectForKey(deviceconfig::kHealthDataSubmissionAllowedKey),
              base::Value(false));
    connection.setHealthDataSubmissionAllowed(true);
    EXPECT_EQ(connection.healthDataSubmissionAllowed(), true);
    // The fixture does not reset this folder, so it is done here, before the temporary folder goes
    // out of scope.
    base::UserDefaults::setSharedDefaultsDirectory({});
}

}  // namespace
