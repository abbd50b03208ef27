/*
 * Checks that a VLAuthorizationRecord takes its answers from the stored record it is built from,
 * and that a status set later stays in the wrapper.
 */
#include "ViewControllers/Sources/VLAuthorizationRecord.h"

#include <gtest/gtest.h>

namespace {

TEST(AuthorizationRecordTest, TheStatusIsALocalCopyAndTheRequestsAreTheStores) {
    health::PVAuthorizationRecord stored;
    stored.status = health::PVInternalAuthorizationStatusSharingAndReadingAllowed;
    // The two flags differ on purpose, so getters that were mixed up would fail.
    stored.requestedSharing = true;
    stored.requestedReading = false;
    VLAuthorizationRecord record(stored);
    EXPECT_EQ(record.status(), health::PVInternalAuthorizationStatusSharingAndReadingAllowed);
    EXPECT_TRUE(record.requestedSharing());
    EXPECT_FALSE(record.requestedReading());

    record.setStatus(health::PVInternalAuthorizationStatusNoneAllowed);
    EXPECT_EQ(record.status(), health::PVInternalAuthorizationStatusNoneAllowed);
    // The store's record is left as it was until the caller saves.
    EXPECT_EQ(record.internalAuthorizationRecord().status,
              health::PVInternalAuthorizationStatusSharingAndReadingAllowed);
}

}  // namespace
