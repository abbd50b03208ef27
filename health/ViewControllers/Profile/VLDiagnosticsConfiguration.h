#pragma once
// The device's diagnostics settings as the Health app reads them: whether
// diagnostic submission is allowed at all (a host setting, default no), and
// whether health data may be part of it (unset until the user chose). Kept in
// a shared defaults suite so that every process of the user sees one choice.
// Synchronous; thread-safe.

#include <optional>

class VLDiagnosticsConfiguration {
  public:
    VLDiagnosticsConfiguration() = delete;

    static constexpr const char* kSuiteName = "com.quenvar.deviceconfiguration";
    static constexpr const char* kDiagnosticSubmissionAllowedKey = "DiagnosticSubmissionAllowed";
    static constexpr const char* kHealthDataSubmissionAllowedKey = "HealthDataSubmissionAllowed";

    static bool isDiagnosticSubmissionAllowed();
    static std::optional<bool> healthDataSubmissionAllowed();
    static void setHealthDataSubmissionAllowed(bool allowed);
};
