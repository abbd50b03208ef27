#pragma once
// The one-row, read-only list under the lock screen's controls: the
// recording being captured (a blank row when it is not in the model), dimmed,
// its length following the capture. It takes no touches and no edits.

#include <memory>
#include <string>

#include "Views/MQRecordingCellDelegate.h"
#include "base/ObserverToken.h"
#include "ui/controllers/TableViewController.h"

class MQCaptureSession;
class MQRecordingCell;
class MQSavedRecording;

class MQLockScreenTableViewController : public ui::TableViewController,
                                        public MQRecordingCellDelegate {
  public:
    explicit MQLockScreenTableViewController(ui::TableViewStyle style = ui::TableViewStyle::Plain);
    void didCreate() override;
    std::string className() const override { return "MQLockScreenTableViewController"; }

    // The recording captured into, by the session's recording URI; none when it is gone.
    static std::shared_ptr<MQSavedRecording> recordingOfSession(const MQCaptureSession& session);
    void setCaptureSession(std::weak_ptr<MQCaptureSession> session) {
        session_ = std::move(session);
    }
    void updateRecordingCellDurationForCaptureSession(MQCaptureSession& session);
    void resumeAllowingReloads() {}

    // ui::ViewController:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // ui::TableViewDataSource:
    int64_t numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    int64_t numberOfRowsInSection(ui::TableView&, int64_t) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return false; }

    // MQRecordingCellDelegate: the row is for looking only.
    void playbackCellDidRequestPreviewState(MQRecordingCell&, int64_t) override {}
    void playbackCellDidScrubToTime(MQRecordingCell&, double) override {}
    void playbackCellShareButtonTapped(MQRecordingCell&) override {}
    void playbackCellEditButtonTapped(MQRecordingCell&) override {}
    void playbackCellDeleteButtonTapped(MQRecordingCell&) override {}
    void playbackCellDidRevealDeleteButton(MQRecordingCell&) override {}
    bool playbackCellShouldBeginEditingTitleField(MQRecordingCell&,
                                                  MQRecordingCellTextView&) override {
        return false;
    }
    std::string playbackCellDidEndRetitingFromTitle(MQRecordingCell&,
                                                    const std::string&,
                                                    const std::string&) override {
        return {};
    }
    void playbackCellRequestsSuspendingReloads(MQRecordingCell&) override {}
    void playbackCellRequestsResumingReloads(MQRecordingCell&) override {}

  private:
    std::shared_ptr<MQRecordingCell> visibleCellForRecording(
        const std::shared_ptr<MQSavedRecording>& recording);

    std::weak_ptr<MQCaptureSession> session_;
    std::shared_ptr<base::ObserverToken> localeObserver_;
};
