/*
 * Supplies the base behaviour of a root: selecting, deselecting and presenting an edit screen
 * answer false at once through the completion, if one is given, while playing, pausing and the
 * idle check throw unless a subclass overrides them.
 */
#include "MQRootViewController.h"

#include "base/Assert.h"
#include "base/StringFormat.h"

void MQRootViewController::selectRecordingWithCompositionController(
    std::shared_ptr<MQSavedRecordingCompositionController>,
    bool,
    BoolCompletion completion) {
    if (completion)
        completion(false);
}

void MQRootViewController::deselectRecordingAnimated(bool, BoolCompletion completion) {
    if (completion)
        completion(false);
}

void MQRootViewController::presentEditMemoControllerWithCompositionController(
    std::shared_ptr<MQSavedRecordingCompositionController>,
    bool,
    BoolCompletion completion) {
    if (completion)
        completion(false);
}

void MQRootViewController::playSelectedRecording() {
    subclassMustImplement("playSelectedRecording");
}

void MQRootViewController::pauseSelectedRecording() {
    subclassMustImplement("pauseSelectedRecording");
}

bool MQRootViewController::canDismissForIdleEvent() const {
    // No return value is needed, because subclassMustImplement is declared noreturn and leaves by
    // throwing.
    subclassMustImplement("canDismissForIdleEvent");
}

ui::InterfaceOrientationMask MQRootViewController::supportedInterfaceOrientations() const {
    return ui::InterfaceOrientationMaskPortrait | ui::InterfaceOrientationMaskPortraitUpsideDown;
}

void MQRootViewController::subclassMustImplement(const char* operation) const {
    // className() is virtual, so the message names the subclass when that class overrides it.
    throw base::AssertionFailure(
        base::format("Subclass %@ must implement %@", className(), operation),
        "ViewControllers/MQRootViewController", 0);
}
