#pragma once
// The platform's behaviour flags (_PVBehavior): what kind of device and
// install this is (telephony, a paired watch, store demo mode, an internal
// install) and whether onboarding is due. Read from a settings file so that
// tests and the host can set them; see README.md ("Behaviour settings").
// Thread-safe. Not user preferences: those live in the user defaults.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "health/PVHealthPeripheral.h"
#include "health/PVPairedDevicesSnapshot.h"

namespace health {

// The standard user-defaults key the onboarding's last page sets to true.
inline constexpr const char* kPVInternalSettingsKeyCompleteBrevant =
    "PVInternalSettingsCompleteBrevant";
// Internal settings the apps read from the standard user defaults: the video
// server's base address (a string) and the single-point form of selections
// in portrait charts (a boolean).
inline constexpr const char* kPVInternalSettingsKeyVideoPlaybackServerURL =
    "PVInternalSettingsVideoPlaybackServerURL";
inline constexpr const char* kPVInternalSettingsKeyDisableInteractivePortraitChartsAndRanges =
    "PVInternalSettingsDisableInteractivePortraitChartsAndRanges";

class PVBehavior {
  public:
    PVBehavior() = delete;

    static constexpr const char* kSettingsFileName = "behavior.json";

    // Onboarding is due: the settings say so ("shouldShowBrevant"), or it is
    // forced ("forceBrevant"), or it was never completed.
    static bool shouldShowBrevant();
    // Stops forcing onboarding, in memory and in the settings file.
    static void disableForceBrevant();
    static bool hasTelephonyCapability();
    static bool isRunningStoreDemoMode();
    static bool isQuenvarInternalInstall();
    // Unless the settings say otherwise: a watch is listed in "pairedWatches"
    // (with "SOS": true for the emergency-call mode).
    static bool hasPairedWatch();
    static bool anyPairedWatchHasSOSModeCapability();
    // The motion service can count steps on this device ("isStepCountingAvailable",
    // true unless the settings say otherwise).
    static bool isStepCountingAvailable();
    // The cloud restore's status a store starts with (-1 still receiving).
    static int64_t cloudSyncStatus();

    // The paired watches ("pairedWatches") and the radio's health accessories
    // ("healthPeripherals") of the settings.
    static PVPairedDevicesSnapshot pairedDevices();
    static std::vector<PVHealthPeripheral> healthPeripherals();

    // <applicationDataDirectory>/Health/behavior.json unless set.
    static std::filesystem::path settingsFilePath();
    // Another file (tests); empty goes back to the default. Rereads it.
    static void setSettingsFilePath(std::filesystem::path path);
    // Reads the file again on next use.
    static void reload();
};

}  // namespace health
