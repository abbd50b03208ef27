#pragma once
// The recorder's transport row: a record button and, on the edit screen, a
// play button and Done. Configurations: 1 the record button alone (the
// memo panel), 2 record, play and Done (the edit screen), 3 the same while a
// capture is active (record shows pause, play is off), 4 selection editing
// (record replaces the selection, play plays it, Done is hidden). It shows an
// MQAVState, has enabled flags per button, a failure shake for a recording
// that did not start, a bottom separator and a top padding. Main queue. It
// decides nothing: its delegate hears the five choices.

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/Font.h"
#include "recordings/MQAVState.h"
#include "ui/views/View.h"

class MQControlsView;

namespace ui {
class Button;
class Control;
}  // namespace ui

class MQControlsViewDelegate {
  public:
    virtual ~MQControlsViewDelegate() = default;
    virtual void controlsViewDidChooseStartRecording(MQControlsView&) {}
    virtual void controlsViewDidChoosePauseRecording(MQControlsView&) {}
    virtual void controlsViewDidChooseStartPlaying(MQControlsView&) {}
    virtual void controlsViewDidChoosePausePlaying(MQControlsView&) {}
    virtual void controlsViewDidChooseDone(MQControlsView&) {}
};

class MQControlsView : public ui::View {
  public:
    // The record button's height and the space around it.
    static constexpr double ButtonAreaHeight = 96;

    MQControlsView();
    ~MQControlsView() override;
    void didCreate() override;
    std::string className() const override { return "MQControlsView"; }

    std::shared_ptr<MQControlsViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MQControlsViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    int64_t controlsConfiguration() const { return configuration_; }
    void setControlsConfiguration(int64_t configuration, bool animate = false);
    const MQAVState& AVState() const { return state_; }
    void setAVState(MQAVState state);

    bool canEnableCaptureButton() const { return canCapture_; }
    void setCanEnableCaptureButton(bool can);
    bool canEnablePreviewButton() const { return canPreview_; }
    void setCanEnablePreviewButton(bool can);
    bool canEnableDoneButton() const { return canDone_; }
    void setCanEnableDoneButton(bool can);

    // A short shake of the record button and a warning haptic.
    void performFailedToStartRecordingActions();
    int failedToStartRecordingCount() const { return failures_; }

    bool showsBottomSeparatorLine() const { return separatorShown_; }
    void setShowsBottomSeparatorLine(bool shows);
    double topPadding() const { return topPadding_; }
    void setTopPadding(double padding);
    // Done's font follows the text size.
    void setButtonFontForUISize(gfx::ContentSizeCategory category);

    const std::shared_ptr<ui::Control>& recordButton() const { return record_; }
    const std::shared_ptr<ui::Control>& playButton() const { return play_; }
    const std::shared_ptr<ui::Button>& doneButton() const { return done_; }

    // ui::View:
    gfx::Size sizeThatFits(gfx::Size size) const override;
    gfx::Size intrinsicContentSize() const override;
    void layoutSubviews() override;
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;

  private:
    class RecordButton;
    class PlayButton;

    void update();
    void recordTapped();
    void playTapped();

    std::weak_ptr<MQControlsViewDelegate> delegate_;
    std::shared_ptr<ui::Control> record_;
    std::shared_ptr<ui::Control> play_;
    std::shared_ptr<ui::Button> done_;
    int64_t configuration_ = 1;
    MQAVState state_;
    bool canCapture_ = true;
    bool canPreview_ = true;
    bool canDone_ = true;
    bool separatorShown_ = false;
    double topPadding_ = 0;
    int failures_ = 0;
};
