#pragma once
// The library's test and debugging settings, read from the app's standard
// user defaults each time they are asked, so a test or a developer can set
// them before a launch. The file and count settings may also come from the
// environment variable of the same name.
//
//   MQTestAlwaysShowLockScreenPlugin        bool
//   MQTestAutoSelectedRecordingIndex        integer; absent: not set
//   MQTestResetNavigationStateThresholdSeconds  seconds of non-use before the app
//                                           starts over (default 480; 0 never)
//   MQTestCaptureInputFile                  an audio file that capture reads instead
//                                           of a microphone (headless runs)
//   MQTestPlaybackOutputFile                a WAV file that headless playback writes
//   MQTestCreateDebugRecordingCount         synthesized recordings made at launch
//   MQStoreDemoMode                         bool: a store demonstration device, whose
//                                           memos stop at MQDemoRecordingSessionTimeLimit
//   MQTestEditInTrimSheetAllowed            bool: the panel asks how to open a memo
//   MQTestEditInTrimSheetAllowedGetDefaultOption  integer; the choice made for it
//                                           (absent or negative: none)
//   MQTestDebugAutolayout_Show              bool: mark views whose layout is ambiguous
//   MQTestDebugAutolayout_Logging           bool: log views whose layout is ambiguous

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>

inline constexpr int64_t MQNotFound = std::numeric_limits<int64_t>::max();
inline constexpr double MQDefaultResetNavigationStateThresholdSeconds = 480;
// Seconds a memo may reach on a store demonstration device.
inline constexpr double MQDemoRecordingSessionTimeLimit = 60;

bool MQTestAlwaysShowLockScreenPlugin();
// MQNotFound when unset.
int64_t MQTestAutoSelectedRecordingIndex();
double MQTestResetNavigationStateThresholdSeconds();
std::optional<std::filesystem::path> MQTestCaptureInputFile();
std::optional<std::filesystem::path> MQTestPlaybackOutputFile();
int64_t MQTestCreateDebugRecordingCount();
bool MQIsRunningInStoreDemoMode();
bool MQTestEditInTrimSheetAllowed();
int64_t MQTestEditInTrimSheetAllowedGetDefaultOption();
bool MQTestDebugAutolayout_Show();
bool MQTestDebugAutolayout_Logging();
