/*
 * Defines an abstract interface by which a list reports to its owner; every call passes the list
 * itself, a recording and a composition controller.
 */
#pragma once
// What the recordings list tells its owner: a row chosen, a row to edit, a
// row about to be deleted.

#include <memory>

class MQRecordingsTableViewController;
class MQSavedRecording;
class MQSavedRecordingCompositionController;

class MQRecordingsTableViewDelegate {
  public:
    virtual ~MQRecordingsTableViewDelegate() = default;
    // The memo panel reads a null recording as nothing selected and enables its capture button
    // again.
    virtual void recordingsTableViewControllerDidSelectRecording(
        MQRecordingsTableViewController& list,
        const std::shared_ptr<MQSavedRecording>& recording,
        const std::shared_ptr<MQSavedRecordingCompositionController>& compositionController) = 0;
    virtual void recordingsTableViewControllerWantsToEditRecording(
        MQRecordingsTableViewController& list,
        const std::shared_ptr<MQSavedRecording>& recording,
        const std::shared_ptr<MQSavedRecordingCompositionController>& compositionController) = 0;
    // Returns nothing, so the owner can get ready for the deletion but cannot refuse it.
    virtual void recordingsTableViewControllerWillDeleteRecording(
        MQRecordingsTableViewController& list,
        const std::shared_ptr<MQSavedRecording>& recording,
        const std::shared_ptr<MQSavedRecordingCompositionController>& compositionController) = 0;
};
