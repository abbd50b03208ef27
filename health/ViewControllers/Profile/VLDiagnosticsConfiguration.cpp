/*
 * Reads and writes the two diagnostics settings through a defaults object opened and synchronized
 * anew for each call, so nothing is cached here between calls.
 */
#include "ViewControllers/Profile/VLDiagnosticsConfiguration.h"

#include "base/Make.h"
#include "base/UserDefaults.h"

namespace {

std::shared_ptr<base::UserDefaults> suite() {
    auto defaults = base::make<base::UserDefaults>(VLDiagnosticsConfiguration::kSuiteName);
    defaults->synchronize();
    return defaults;
}

}  // namespace

bool VLDiagnosticsConfiguration::isDiagnosticSubmissionAllowed() {
    return suite()->boolForKey(kDiagnosticSubmissionAllowedKey);
}

std::optional<bool> VLDiagnosticsConfiguration::healthDataSubmissionAllowed() {
    auto value = suite()->objectForKey(kHealthDataSubmissionAllowedKey);
    // A value of another type counts as no answer, like a missing one; a stored false is an
    // answer.
    if (!value || !value->isBool())
        return std::nullopt;
    return value->asBool();
}

void VLDiagnosticsConfiguration::setHealthDataSubmissionAllowed(bool allowed) {
    suite()->setBool(allowed, kHealthDataSubmissionAllowedKey);
}
