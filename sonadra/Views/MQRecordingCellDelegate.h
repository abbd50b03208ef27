/*
 * A row reports user actions here and leaves the decision to its owner. Each call passes the
 * calling cell by reference, so one owner can serve many rows and tell them apart. All calls but
 * the destructor are pure virtual, so an owner has to implement the whole set; two of them hand an
 * answer back to the row.
 */
#pragma once
// What a recording row asks of and tells its owner (the list controller).

#include <cstdint>
#include <string>

class MQRecordingCell;
class MQRecordingCellTextView;

class MQRecordingCellDelegate {
  public:
    virtual ~MQRecordingCellDelegate() = default;
    virtual void playbackCellDidRequestPreviewState(MQRecordingCell& cell, int64_t state) = 0;
    virtual void playbackCellDidScrubToTime(MQRecordingCell& cell, double time) = 0;
    virtual void playbackCellShareButtonTapped(MQRecordingCell& cell) = 0;
    virtual void playbackCellEditButtonTapped(MQRecordingCell& cell) = 0;
    virtual void playbackCellDeleteButtonTapped(MQRecordingCell& cell) = 0;
    virtual void playbackCellDidRevealDeleteButton(MQRecordingCell& cell) = 0;
    virtual bool playbackCellShouldBeginEditingTitleField(MQRecordingCell& cell,
                                                          MQRecordingCellTextView& titleView) = 0;
    // The title to show once editing ended with a new, non-empty text.
    virtual std::string playbackCellDidEndRetitingFromTitle(MQRecordingCell& cell,
                                                            const std::string& oldTitle,
                                                            const std::string& newTitle) = 0;
    // Suspending and resuming are separate calls, so an owner has to keep the suspended state
    // itself between them.
    virtual void playbackCellRequestsSuspendingReloads(MQRecordingCell& cell) = 0;
    virtual void playbackCellRequestsResumingReloads(MQRecordingCell& cell) = 0;
};
