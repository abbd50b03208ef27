#pragma once
// One app's authorization for one type as the data sources page edits it:
// the store's record, with a status of its own that the page changes before
// (and, after a failed save, back after) writing it. Saving is the caller's.

#include <cstdint>
#include <memory>

#include "health/PVAuthorizationRecord.h"

class VLAuthorizationRecord {
  public:
    explicit VLAuthorizationRecord(health::PVAuthorizationRecord record)
        : record_(std::move(record)), status_(record_.status) {}

    const health::PVAuthorizationRecord& internalAuthorizationRecord() const { return record_; }
    const health::PVSource& source() const { return record_.source; }
    // Whether the app asked to write, and to read, the type.
    bool requestedSharing() const { return record_.requestedSharing; }
    bool requestedReading() const { return record_.requestedReading; }

    int64_t status() const { return status_; }
    void setStatus(int64_t status) { status_ = status; }

  private:
    health::PVAuthorizationRecord record_;
    int64_t status_;
};
