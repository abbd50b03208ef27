// The behaviour flags: defaults without a settings file, values from it, a
// malformed file read as empty, and onboarding that is forced or completed.

#include <gtest/gtest.h>

#include <fstream>

#include "base/FileSystem.h"
#include "base/UserDefaults.h"
#include "health/PVBehavior.h"
#include "health/PVCreateSerialDispatchQueue.h"
#include "support/TempDir.h"

using namespace health;

namespace {

// The flags and the user defaults are reached through static calls, so their state outlives a
// test. The fixture redirects that state to a temporary folder and clears it on both sides of each
// test.
class PVBehaviorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        base::setApplicationDataDirectory(dir.path());
        base::UserDefaults::resetStandardUserDefaults();
        // An empty path selects the default location under the application data directory,
        // Health/behavior.json, as the first test checks.
        PVBehavior::setSettingsFilePath({});
    }
    // This runs before the dir member is destroyed, so the shared paths are released while the
    // folder they point into still exists.
    void TearDown() override {
        PVBehavior::setSettingsFilePath({});
        base::setApplicationDataDirectory({});
        base::UserDefaults::resetStandardUserDefaults();
    }
    // Each call replaces the whole file, so keys from an earlier call are gone. The reload comes
    // last because it is what makes the flags pick up the new text.
    void writeSettings(const std::string& text) {
        std::filesystem::create_directories(PVBehavior::settingsFilePath().parent_path());
        std::ofstream(PVBehavior::settingsFilePath()) << text;
        PVBehavior::reload();
    }

    testing_support::TempDir dir;
};

TEST_F(PVBehaviorTest, TheFileSetsTheFlagsAndDefaultsFillTheRest) {
    EXPECT_EQ(PVBehavior::settingsFilePath(), dir.path() / "Health" / "behavior.json");
    // This default is true while the other flags checked here start false. The wrongly typed case
    // below depends on that difference.
    EXPECT_TRUE(PVBehavior::hasTelephonyCapability());
    EXPECT_FALSE(PVBehavior::isRunningStoreDemoMode());
    EXPECT_FALSE(PVBehavior::isQuenvarInternalInstall());
    EXPECT_FALSE(PVBehavior::hasPairedWatch());
    EXPECT_EQ(PVBehavior::cloudSyncStatus(), 0);

    // The values checked above all change here, so a key that was ignored would show up as its
    // default.
    writeSettings(R"({"hasTelephonyCapability": false, "isRunningStoreDemoMode": true,
                      "isQuenvarInternalInstall": true, "hasPairedWatch": true,
                      "anyPairedWatchHasSOSModeCapability": true, "cloudSyncStatus": -1})");
    EXPECT_FALSE(PVBehavior::hasTelephonyCapability());
    EXPECT_TRUE(PVBehavior::isRunningStoreDemoMode());
    EXPECT_TRUE(PVBehavior::isQuenvarInternalInstall());
    EXPECT_TRUE(PVBehavior::hasPairedWatch());
    EXPECT_TRUE(PVBehavior::anyPairedWatchHasSOSModeCapability());
    EXPECT_EQ(PVBehavior::cloudSyncStatus(), -1);

    // A malformed file reads as no file; a wrongly typed value as its default.
    writeSettings(R"({"isRunningStoreDemoMode": tru)");
    // The previous file had set this to true, so false proves that a failed parse drops the
    // earlier values instead of keeping them.
    EXPECT_FALSE(PVBehavior::isRunningStoreDemoMode());
    writeSettings(R"({"hasTelephonyCapability": "no"})");
    // Reading the string "no" as false would fail here, because the default is true.
    EXPECT_TRUE(PVBehavior::hasTelephonyCapability());
}

TEST_F(PVBehaviorTest, OnboardingIsDueUntilCompletedUnlessForcedOrDecided) {
    EXPECT_TRUE(PVBehavior::shouldShowBrevant());
    // Completion is kept in the user defaults, not in the settings file, so it stays set through
    // the writeSettings calls that follow.
    base::UserDefaults::standardUserDefaults()->setBool(true,
                                                        kPVInternalSettingsKeyCompleteBrevant);
    EXPECT_FALSE(PVBehavior::shouldShowBrevant());

    writeSettings(R"({"forceBrevant": true})");
    EXPECT_TRUE(PVBehavior::shouldShowBrevant());
    // The first check reads the flag without a reload. The second comes after one, which would
    // bring forceBrevant back as true if the file still held it.
    PVBehavior::disableForceBrevant();
    EXPECT_FALSE(PVBehavior::shouldShowBrevant());
    PVBehavior::reload();  // written back to the file
    EXPECT_FALSE(PVBehavior::shouldShowBrevant());

    // Completion is still recorded, so onboarding would not be due by itself; the explicit true
    // has to outrank it.
    writeSettings(R"({"shouldShowBrevant": true})");
    EXPECT_TRUE(PVBehavior::shouldShowBrevant());
    // Completion is withdrawn so that onboarding would be due again, which gives the explicit
    // false something to override.
    base::UserDefaults::standardUserDefaults()->setBool(false,
                                                        kPVInternalSettingsKeyCompleteBrevant);
    writeSettings(R"({"shouldShowBrevant": false})");
    EXPECT_FALSE(PVBehavior::shouldShowBrevant());
}

// A label is the owner's name, followed by a dot and the second argument when one is given. An
// empty owner falls back to "health".
TEST(PVCreateSerialDispatchQueueTest, QueuesAreNamedAfterTheirOwner) {
    EXPECT_EQ(PVCreateSerialDispatchQueue("VLExportManager")->label(), "VLExportManager");
    EXPECT_EQ(PVCreateSerialDispatchQueue("VLNotificationManager", "delegate")->label(),
              "VLNotificationManager.delegate");
    EXPECT_EQ(PVCreateSerialDispatchQueue("")->label(), "health");
}

}  // namespace

namespace {

TEST_F(PVBehaviorTest, WatchesAndAccessoriesComeFromTheSettings) {
    EXPECT_TRUE(PVBehavior::pairedDevices().devices().empty());
    EXPECT_FALSE(PVBehavior::hasPairedWatch());
    // The lists hold entries that must be dropped: a watch without a bundle identifier and a
    // peripheral whose identifier is not a UUID. Two watches therefore become one, and three
    // peripherals become two.
    writeSettings(R"({
        "pairedWatches": [{"sourceBundleIdentifier": "com.quenvar.watch", "name": "Watch",
                           "SOS": true},
                          {"name": "no bundle, so no watch"}],
        "healthPeripherals": [
            {"identifier": "6F1C2E4A-9B55-4C0B-8E0A-2D6F7A1B3C4D", "type": 0, "name": "Strap"},
            {"identifier": "0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9", "type": 1, "paired": false},
            {"identifier": "not a uuid", "type": 0}]})");
    auto snapshot = PVBehavior::pairedDevices();
    ASSERT_EQ(snapshot.devices().size(), 1u);
    auto watch = snapshot.deviceInfoForSourceBundleIdentifier("com.quenvar.watch");
    ASSERT_TRUE(watch);
    EXPECT_EQ(watch->name, "Watch");
    EXPECT_FALSE(snapshot.deviceInfoForSourceBundleIdentifier("com.example.app"));
    // The file has no hasPairedWatch key, so the answer follows from the watch list. The SOS
    // capability likewise comes from the watch's own SOS entry.
    EXPECT_TRUE(PVBehavior::hasPairedWatch());
    EXPECT_TRUE(PVBehavior::anyPairedWatchHasSOSModeCapability());

    auto peripherals = PVBehavior::healthPeripherals();
    // The count is asserted before indexing. The entries keep their file order, so index 1 is the
    // one written with paired set to false.
    ASSERT_EQ(peripherals.size(), 2u);
    EXPECT_EQ(peripherals[0].identifier.uuidString(), "6F1C2E4A-9B55-4C0B-8E0A-2D6F7A1B3C4D");
    EXPECT_EQ(peripherals[0].type, PVHealthPeripheralTypeSensor);
    EXPECT_FALSE(peripherals[1].paired);
}

}  // namespace
