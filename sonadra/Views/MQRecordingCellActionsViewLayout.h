#pragma once
// The layout an expanded recording row pushes under its labels: a small
// play/pause button (a spinner in its place while playback is prepared), the
// scrubber with time labels, and the Share / Edit / Delete toolbar. Every
// control sends its action to the row; the layout keeps only presentation
// state. A new one is made at each expansion.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "MQViewLayout.h"

namespace ui {
class ActivityIndicatorView;
class Button;
}  // namespace ui
class MQAudioScrubber;
class MQPlaybackToolbar;
class MQRecordingCell;

class MQRecordingCellActionsViewLayout : public MQViewLayout {
  public:
    explicit MQRecordingCellActionsViewLayout(const std::shared_ptr<MQRecordingCell>& cell);
    std::string className() const override { return "MQRecordingCellActionsViewLayout"; }

    std::shared_ptr<MQRecordingCell> recordingCell() const { return recordingCell_.lock(); }
    const std::shared_ptr<ui::Button>& playPauseButton() const { return playPauseButton_; }
    const std::shared_ptr<MQAudioScrubber>& audioScrubber() const { return audioScrubber_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& audioUnavailableSpinner() const {
        return audioUnavailableSpinner_;
    }
    const std::shared_ptr<MQPlaybackToolbar>& actionsToolbar() const { return actionsToolbar_; }

    // 0 not playing, 1 preparing to play, 2 playing.
    void updateForCurrentPreviewState(int64_t state);
    static bool showsPauseImageForPreviewState(int64_t state) { return state == 1 || state == 2; }

    bool isShowingPreparingToPlayIndicator() const { return preparingToPlay_; }
    void setIsShowingPreparingToPlayIndicator(bool showing);
    bool isShowingPreparingToShareIndicator() const { return preparingToShare_; }
    void setIsShowingPreparingToShareIndicator(bool showing);
    bool isShowingSaveInProgressIndicator() const { return saveInProgress_; }
    void setIsShowingSaveInProgressIndicator(bool showing);

    // MQConcreteViewLayout:
    std::optional<MQViewList> loadViews() override;
    std::optional<MQConstraintList> loadGuideConstraints() override;
    void prepareViewsForDisplay() override {}
    void prepareViewsForReuse() override;

  private:
    void restoreEditItem();

    std::weak_ptr<MQRecordingCell> recordingCell_;
    bool preparingToPlay_ = false;
    bool preparingToShare_ = false;
    bool saveInProgress_ = false;
    std::shared_ptr<ui::Button> playPauseButton_;
    std::shared_ptr<MQAudioScrubber> audioScrubber_;
    std::shared_ptr<ui::ActivityIndicatorView> audioUnavailableSpinner_;
    std::shared_ptr<MQPlaybackToolbar> actionsToolbar_;
};
