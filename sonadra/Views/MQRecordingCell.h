#pragma once
// A row of the recordings lists: a saved recording (title, date and length),
// a blank filler row or the single "no recordings" row, built from view
// layouts. An expanded row stacks its playback controls and Share / Edit /
// Delete toolbar under the labels. The cell owns no model and no player: it
// shows what its owner hands it and turns every user action into a call on
// its delegate. It also owns the rules of renaming a recording in place.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "MQRecordingCellDelegate.h"
#include "MQRecordingCellTextView.h"
#include "MQViewLayoutTableViewCell.h"
#include "recordings/MQAVState.h"
#include "ui/controls/MediaTimeSlider.h"

namespace ui {
class TapGestureRecognizer;
}
class MQRecordingCellActionsViewLayout;
class MQRecordingCellLabelsViewLayout;
class MQSavedRecording;

class MQRecordingCell : public MQViewLayoutTableViewCell,
                        public MQRecordingCellTextViewDelegate,
                        public ui::MediaTimeSliderDelegate {
  public:
    explicit MQRecordingCell(std::optional<std::string> reuseIdentifier = std::nullopt);
    ~MQRecordingCell() override;
    void didCreate() override;
    std::string className() const override { return "MQRecordingCell"; }
    // "<MQRecordingCell …> 'title'".
    std::string description() const;

    static gfx::Color disabledBackgroundColor() { return gfx::Color::fromWhite(0.898, 1); }
    // The same in the light appearance, the dark one's dimmed grey in the dark.
    static gfx::Color dimmedBackgroundColor() {
        return gfx::Color::dynamic(disabledBackgroundColor(),
                                   gfx::Color::systemGray5().resolved(true));
    }
    // The family's row-height estimate, measured on a one-line sample row.
    static double estimatedTableRowHeight();

    // Row setup: one of these each time the owner configures a row.
    void prepareForDisplayAsSavedRecording(const std::shared_ptr<MQSavedRecording>& recording);
    void prepareForDisplayAsBlankCell();
    void prepareForDisplayAsNoContentCell();

    std::weak_ptr<MQRecordingCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<MQRecordingCellDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<MQSavedRecording>& recording() const { return recording_; }
    bool isSavedRecordingCell() const { return isSavedRecordingCell_; }
    bool isBlankContentCell() const { return isBlankContentCell_; }
    bool isNoContentCell() const { return isNoContentCell_; }

    bool actionControlsVisible() const { return actionControlsVisible_; }
    void setActionControlsVisible(bool visible, std::function<void()> completion = nullptr);

    const MQAVState& AVState() const { return AVState_; }
    void setAVState(const MQAVState& state);
    double duration() const { return duration_; }
    void setDuration(double duration);
    double currentTime() const { return currentTime_; }
    void setCurrentTime(double time);
    bool isShowingDisabled() const { return showingDisabled_; }
    void setShowingDisabled(bool disabled);
    bool isShowingPreparingToPlayIndicator() const { return showingPreparingToPlay_; }
    void setShowingPreparingToPlayIndicator(bool showing);
    bool isShowingPreparingToShareIndicator() const { return showingPreparingToShare_; }
    void setShowingPreparingToShareIndicator(bool showing);
    bool isShowingSaveInProgressIndicator() const { return showingSaveInProgress_; }
    void setShowingSaveInProgressIndicator(bool showing);
    bool isEditingEnabled() const { return editingEnabled_; }
    void setEditingEnabled(bool enabled);
    bool isScrubbing() const { return isScrubbing_; }

    void beginEditingTitleTextField();
    // Ends all editing in the cell (ending title editing commits it).
    void commitEditedChanges();
    // Top (1) while the title is edited, else the position asked for.
    int64_t mq_tableViewScrollPositionForScrollPosition(int64_t position) const;

    const std::shared_ptr<MQRecordingCellLabelsViewLayout>& labelsLayout() const {
        return labelsLayout_;
    }
    const std::shared_ptr<MQRecordingCellActionsViewLayout>& actionsLayout() const {
        return actionsLayout_;
    }
    std::shared_ptr<MQRecordingCellTextView> titleView() const;
    const std::shared_ptr<ui::TapGestureRecognizer>& editTitleTapGesture() const {
        return editTitleTapGesture_;
    }

    // Action targets of the expanded row's controls.
    void handleTogglePlayPauseAction();
    void handleEditAction();
    void handleDeleteAction();
    void handleShareAction();

    // MQViewLayoutTableViewCell:
    void prepareForEstimatingRowHeight() override;
    void prepareForReuse() override;
    // ui::TableViewCell:
    void setEditing(bool editing, bool animated) override;
    void willTransitionToState(ui::TableViewCellStateMask state) override;
    void didTransitionToState(ui::TableViewCellStateMask state) override;
    // ui::View:
    void setBackgroundColor(std::optional<gfx::Color> color);

    // ui::MediaTimeSliderDelegate:
    void timeSliderValueDidChange(ui::MediaTimeSlider& slider, float value) override;
    void timeSliderDidBeginTracking(ui::MediaTimeSlider& slider) override;
    void timeSliderDidEndTracking(ui::MediaTimeSlider& slider) override;
    void timeSliderDidCancelTracking(ui::MediaTimeSlider& slider) override;
    // ui::TextViewDelegate:
    bool textViewShouldBeginEditing(ui::TextView& textView) override;
    bool textViewShouldChangeTextInRange(ui::TextView& textView,
                                         base::Range range,
                                         const std::string& replacement) override;
    void textViewDidBeginEditing(ui::TextView& textView) override;
    void textViewDidEndEditing(ui::TextView& textView) override;
    void textViewDidChange(ui::TextView& textView) override;
    void textViewDidChangeContentHeight(MQRecordingCellTextView& textView) override;

  private:
    void prepareForReuseWithSetupBlock(const std::function<void()>& setup);
    void updateLabelContents();
    void updateDurationLabel();
    void updateColors();
    void performActionControlsVisibilityChange(bool visible, std::function<void()> completion);
    int64_t previewButtonState() const;
    void updateActionsForPreviewButtonState();
    bool titleMayBeEdited() const;
    void updateTitleEditingState();
    void applyEditing(bool editing, bool animated);
    void refreshRowHeight();
    void endScrub();
    std::shared_ptr<MQRecordingCellDelegate> liveDelegate() const { return delegate_.lock(); }

    bool wantsToResumePlayback_ = false;
    bool recordingIsAvailable_ = false;
    double durationLabelTimeValue_ = -1;
    ui::TableViewCellStateMask previousTableViewCellState_ = 0;
    bool showingDisabled_ = false;
    bool showingPreparingToPlay_ = false;
    bool showingPreparingToShare_ = false;
    bool showingSaveInProgress_ = false;
    bool isScrubbing_ = false;
    bool actionControlsVisible_ = false;
    bool editingEnabled_ = false;
    bool isSavedRecordingCell_ = false;
    bool isBlankContentCell_ = false;
    bool isNoContentCell_ = false;
    std::weak_ptr<MQRecordingCellDelegate> delegate_;
    std::shared_ptr<MQSavedRecording> recording_;
    double duration_ = 0;
    double currentTime_ = 0;
    MQAVState AVState_ = MQAVState::inactiveState();
    std::shared_ptr<MQRecordingCellLabelsViewLayout> labelsLayout_;
    std::shared_ptr<MQRecordingCellActionsViewLayout> actionsLayout_;
    std::shared_ptr<ui::TapGestureRecognizer> editTitleTapGesture_;
    std::optional<gfx::Color> requestedBackground_;
};
