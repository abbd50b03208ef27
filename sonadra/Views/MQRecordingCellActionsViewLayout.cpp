/*
 * Builds the controls of an expanded row, a play button with a spinner in its place, a scrubber
 * and a toolbar, and keeps them in step with the cell. The views are null until loadViews has run,
 * so methods here either load them first or check for them. User actions go out through weak
 * references to the cell, and the cell sends state back through updateForCurrentPreviewState and
 * the indicator setters. Preparing to share and saving both use the spinner on the Share item.
 */
#include "MQRecordingCellActionsViewLayout.h"

#include "MQAudioScrubber.h"
#include "MQPlaybackToolbar.h"
#include "MQRecordingCell.h"
#include "base/Bundle.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "gfx/Image.h"
#include "recordings/MQFrameworkString.h"
#include "recordings/MQViewAdditions.h"
#include "ui/controls/Button.h"
#include "ui/layout/LayoutAnchor.h"
#include "ui/layout/LayoutConstraint.h"
#include "ui/layout/LayoutGuide.h"
#include "ui/views/ActivityIndicatorView.h"

namespace {

// Read once, drawn as templates in the button's tint.
std::shared_ptr<gfx::Image> miniPlayerImage(const char* name) {
    auto path = base::Bundle::main().pathForResource(name, "png");
    // A missing or unreadable file gives null. The callers cache the result, so a failed load is
    // not tried again while the program runs.
    if (!path)
        return nullptr;
    auto image = gfx::Image::readPNG(path->string(), 3);
    if (!image)
        return nullptr;
    return (*image)->withRenderingMode(gfx::ImageRenderingMode::AlwaysTemplate);
}

const std::shared_ptr<gfx::Image>& playImage() {
    // Loaded on first use and then shared by the rows, so expanding a row does not read the file
    // again.
    static const std::shared_ptr<gfx::Image> image = miniPlayerImage("miniPlayer-play");
    return image;
}

const std::shared_ptr<gfx::Image>& pauseImage() {
    static const std::shared_ptr<gfx::Image> image = miniPlayerImage("miniPlayer-pause");
    return image;
}

// A 16-point button whose touch area reaches 14 points around it, so the
// small glyph is easy to hit.
class PlayPauseButton : public ui::Button {
  public:
    PlayPauseButton() : ui::Button(ui::ButtonType::Custom) {}
    bool pointInside(gfx::Point point, const ui::Event* event) const override {
        (void)event;
        // A negative inset enlarges the rectangle: 16 points plus 14 on either side make a touch
        // area of 44 by 44. A touch at (-10, 8) counts, one at (-15, 8) does not.
        return bounds().insetBy(-14, -14).contains(point);
    }
};

}  // namespace

MQRecordingCellActionsViewLayout::MQRecordingCellActionsViewLayout(
    const std::shared_ptr<MQRecordingCell>& cell)
    : recordingCell_(cell) {}

std::optional<MQViewList> MQRecordingCellActionsViewLayout::loadViews() {
    auto cell = recordingCell();
    playPauseButton_ = mq_autolayoutView(base::make<PlayPauseButton>());
    playPauseButton_->setImage(playImage(), ui::ControlStateNormal);
    mq_setAccessibilityLabel(*playPauseButton_, "trim.play.button");
    // The cell owns this layout, which owns the controls and their handlers. A strong pointer in a
    // handler would close that circle and keep them all alive.
    std::weak_ptr<MQRecordingCell> weakCell = cell;
    playPauseButton_->addTarget(
        [weakCell](ui::Control&) {
            if (auto c = weakCell.lock())
                c->handleTogglePlayPauseAction();
        },
        ui::ControlEventTouchUpInside);
    ui::LayoutConstraint::activateConstraints(
        mq_constraintsBySizingView(playPauseButton_, {16, 16}));

    audioUnavailableSpinner_ = base::make<ui::ActivityIndicatorView>();
    // Starting and stopping the spinner is thereby enough to show and hide it; only the button
    // needs an explicit setHidden.
    audioUnavailableSpinner_->setHidesWhenStopped(true);

    audioScrubber_ = mq_autolayoutView(base::make<MQAudioScrubber>());
    if (cell) {
        // Makes the cell the receiver of scrubbing events. If the cell is already gone, the
        // scrubber is still built, without a delegate or a length.
        audioScrubber_->setDelegate(cell);
        audioScrubber_->setDuration(cell->duration());
    }

    actionsToolbar_ = base::make<MQPlaybackToolbar>(cell);
    auto share = std::make_shared<MQSpinnerBarButtonItem>(ui::BarButtonSystemItem::Action,
                                                          [weakCell](ui::BarButtonItem&) {
                                                              if (auto c = weakCell.lock())
                                                                  c->handleShareAction();
                                                          });
    // The same flexible item is placed on both sides of Edit in the list below, so the free width
    // is split between Share, Edit and Trash.
    auto space = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace);
    auto edit = std::make_shared<ui::BarButtonItem>(
        MQFrameworkString("EDIT"), ui::BarButtonItemStyle::Plain, [weakCell](ui::BarButtonItem&) {
            if (auto c = weakCell.lock())
                c->handleEditAction();
        });
    // While a save runs the item is disabled but carries the progress title, and this is the
    // colour that title appears in.
    edit->setDisabledTitleColor(gfx::Color::systemGreen());
    auto trash = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Trash,
                                                     [weakCell](ui::BarButtonItem&) {
                                                         if (auto c = weakCell.lock())
                                                             c->handleDeleteAction();
                                                     });
    // The toolbar remembers these two items so that the indicator setters can reach them later
    // without searching the item list.
    actionsToolbar_->setShareItem(share);
    actionsToolbar_->setCenterItem(edit);
    actionsToolbar_->setItems({share, space, edit, space, trash}, false);
    actionsToolbar_->layoutIfNeeded();
    actionsToolbar_->heightAnchor()->constraintGreaterThanOrEqualToConstant(50)->setActive(true);
    return MQViewList{playPauseButton_, audioUnavailableSpinner_, audioScrubber_, actionsToolbar_};
}

std::optional<MQConstraintList> MQRecordingCellActionsViewLayout::loadGuideConstraints() {
    auto g = guide();
    auto& button = playPauseButton_;
    auto& toolbar = actionsToolbar_;
    // Offsets count down and to the right from the anchor in brackets. With the toolbar at its
    // minimum height of 50 and the guide's top at 0, the button spans 5 to 21, the toolbar 36 to
    // 86, and the guide ends at 87. In a toolbar 375 wide the button spans 16 to 32 and the
    // scrubber 40 to 358.
    return MQConstraintList{
        g->topAnchor()->constraintEqualToAnchor(button->topAnchor(), -5),
        g->leftAnchor()->constraintEqualToAnchor(toolbar->leftAnchor()),
        g->rightAnchor()->constraintEqualToAnchor(toolbar->rightAnchor()),
        g->bottomAnchor()->constraintEqualToAnchor(toolbar->bottomAnchor(), 1),
        button->bottomAnchor()->constraintEqualToAnchor(toolbar->topAnchor(), -15),
        button->leftAnchor()->constraintEqualToAnchor(toolbar->leftAnchor(), 16),
        audioScrubber_->centerYAnchor()->constraintEqualToAnchor(button->centerYAnchor(), -1),
        audioScrubber_->leftAnchor()->constraintEqualToAnchor(button->rightAnchor(), 8),
        audioScrubber_->rightAnchor()->constraintEqualToAnchor(toolbar->rightAnchor(), -17),
        audioUnavailableSpinner_->centerXAnchor()->constraintEqualToAnchor(button->centerXAnchor()),
        audioUnavailableSpinner_->centerYAnchor()->constraintEqualToAnchor(button->centerYAnchor()),
    };
}

void MQRecordingCellActionsViewLayout::updateForCurrentPreviewState(int64_t state) {
    loadViewsIfNecessary();
    if (auto cell = recordingCell()) {
        // The length goes in before the position, so that the position is set against the right
        // range. Both are read from the cell, which makes this the way a newly expanded row
        // catches up.
        audioScrubber_->setDuration(cell->duration());
        audioScrubber_->setValue(static_cast<float>(cell->currentTime()), 0);
    }
    // Uses the state passed in, not the cell's own, because a tap on the button sends the state it
    // asks for before the player has reached it.
    bool pause = showsPauseImageForPreviewState(state);
    playPauseButton_->setImage(pause ? pauseImage() : playImage(), ui::ControlStateNormal);
    mq_setAccessibilityLabel(*playPauseButton_, pause ? "trim.pause.button" : "trim.play.button");
}

void MQRecordingCellActionsViewLayout::setIsShowingPreparingToPlayIndicator(bool showing) {
    // Repeated calls stop here, so the spinner is not restarted.
    if (showing == preparingToPlay_)
        return;
    preparingToPlay_ = showing;
    if (showing) {
        loadViewsIfNecessary();
        audioUnavailableSpinner_->startAnimating();
        // The spinner is centred on the button, so one has to make way for the other.
        playPauseButton_->setHidden(true);
    } else if (audioUnavailableSpinner_) {
        audioUnavailableSpinner_->stopAnimating();
        playPauseButton_->setHidden(false);
    }
}

void MQRecordingCellActionsViewLayout::setIsShowingPreparingToShareIndicator(bool showing) {
    if (showing == preparingToShare_)
        return;
    preparingToShare_ = showing;
    // Only switching on is worth building views for; switching off before they exist has nothing
    // to undo.
    if (showing)
        loadViewsIfNecessary();
    if (actionsToolbar_)
        actionsToolbar_->shareItem()->setIsShowingSpinner(showing);
}

void MQRecordingCellActionsViewLayout::setIsShowingSaveInProgressIndicator(bool showing) {
    if (showing == saveInProgress_)
        return;
    saveInProgress_ = showing;
    if (showing)
        loadViewsIfNecessary();
    if (!actionsToolbar_)
        return;
    // The spinner marks the Share item as busy and disables it, and the middle item is disabled
    // below, so neither sharing nor editing can start during a save.
    actionsToolbar_->shareItem()->setIsShowingSpinner(showing);
    if (showing) {
        actionsToolbar_->centerItem()->setTitle(MQFrameworkString("SAVING_IN_PROGRESS_TITLE"));
        actionsToolbar_->centerItem()->setEnabled(false);
    } else {
        restoreEditItem();
    }
}

// Undoes the saving look, at the end of a save and on reuse. It uses the toolbar unchecked, so
// callers must have made sure that it exists.
void MQRecordingCellActionsViewLayout::restoreEditItem() {
    actionsToolbar_->centerItem()->setTitle(MQFrameworkString("EDIT"));
    actionsToolbar_->centerItem()->setEnabled(true);
}

void MQRecordingCellActionsViewLayout::prepareViewsForReuse() {
    // This one check covers the spinner too, because loadViews creates it before the toolbar.
    if (!actionsToolbar_)
        return;
    audioUnavailableSpinner_->stopAnimating();
    actionsToolbar_->shareItem()->setIsShowingSpinner(false);
    restoreEditItem();
}
