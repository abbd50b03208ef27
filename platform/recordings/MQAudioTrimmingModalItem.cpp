/*
 * Presents a sheet for choosing part of an audio file and writes that part out as a new file.
 * Showing the item builds the sheet around a waveform of the source's composition, and the buttons
 * call trim() or cancel(). Both end in finish(), which tells the delegate one outcome at most. The
 * sheet stays up until someone calls dismiss(), since finishing does not close it.
 */
#include "recordings/MQAudioTrimmingModalItem.h"

#include <algorithm>

#include "base/Make.h"
#include "base/SelfReference.h"
#include "recordings/MQApplicationAdditions.h"
#include "recordings/MQAudioFile.h"
#include "recordings/MQCompositionController.h"
#include "recordings/MQCompositionWaveformDataSource.h"
#include "recordings/MQFrameworkString.h"
#include "recordings/MQLog.h"
#include "recordings/MQUIConfiguration.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/Button.h"
#include "ui/text/Label.h"
#include "ui/views/View.h"

namespace {

constexpr const char* kLogFile = "MQAudioTrimmingModalItem";
constexpr double kInset = 16;

// The sheet: the message on top, the waveform, Cancel and Trim at the bottom.
class TrimSheetViewController final : public ui::ViewController {
  public:
    std::string className() const override { return "MQAudioTrimmingSheetViewController"; }

    // The owner must set these four before the view loads, since loadView and the layout use them
    // unchecked.
    std::shared_ptr<ui::Label> message;
    std::shared_ptr<ui::Button> cancelButton, trimButton;
    std::shared_ptr<MQAVWaveformViewController> waveform;

    void loadView() override {
        auto view = base::make<ui::View>();
        auto configuration = MQUIConfiguration::defaultConfiguration();
        view->setBackgroundColor(configuration->backgroundColor);
        view->addSubview(message);
        addChildViewController(waveform);
        view->addSubview(waveform->view());
        waveform->didMoveToParentViewController(shared_from_this());
        view->addSubview(cancelButton);
        view->addSubview(trimButton);
        setView(view);
    }

    // Stacks from both ends and gives the waveform what is left. In a 400 by 600 view without safe
    // area insets and with a message 20 high, the buttons sit at y 540, the waveform starts at 52
    // and is 472 high.
    void viewDidLayoutSubviews() override {
        auto b = view()->bounds();
        auto insets = view()->safeAreaInsets();
        double width = b.width() - 2 * kInset;
        double top = insets.top + kInset;
        double messageHeight = message->sizeThatFits({width, b.height()}).height;
        message->setFrame({{kInset, top}, {width, messageHeight}});
        double buttonsY = b.height() - insets.bottom - kInset - 44;
        double waveformY = top + messageHeight + kInset;
        // The waveform spans the full width, without the side inset. In a very short sheet the
        // space left can be negative, so its height stops at zero.
        waveform->view()->setFrame(
            {{0, waveformY}, {b.width(), std::max(0.0, buttonsY - kInset - waveformY)}});
        // The two buttons share the inset width equally: in a view 400 wide each gets 184,
        // starting at 16 and 200.
        cancelButton->setFrame({{kInset, buttonsY}, {width / 2, 44}});
        trimButton->setFrame({{kInset + width / 2, buttonsY}, {width / 2, 44}});
    }
};

std::shared_ptr<ui::Button> sheetButton(const std::string& title, ui::TextAlignment alignment) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::System);
    button->setTitle(title, ui::ControlStateNormal);
    button->titleLabel()->setTextAlignment(alignment);
    return button;
}

}  // namespace

// The composition is looked up from source_, not from the parameter, which has been moved from by
// then. This relies on source_ being declared before composition_ in the class.
MQAudioTrimmingModalItem::MQAudioTrimmingModalItem(
    std::weak_ptr<MQAudioTrimmingModalItemDelegate> delegate,
    std::filesystem::path sourcePath,
    std::optional<std::filesystem::path> destinationPath)
    : delegate_(std::move(delegate)),
      source_(std::move(sourcePath)),
      destination_(std::move(destinationPath)),
      composition_(
          MQCompositionController::compositionControllerForComposedAVURL(source_)->composition()) {}

MQAudioTrimmingModalItem::~MQAudioTrimmingModalItem() = default;

// Zero stands for a source without a composition, which the show method refuses like an empty one.
double MQAudioTrimmingModalItem::sourceDuration() const {
    return composition_ ? composition_->composedDuration() : 0;
}

void MQAudioTrimmingModalItem::showWithPresentationViewController(
    const std::shared_ptr<ui::ViewController>& presenter,
    const std::string& message,
    const std::string& trimButtonTitle,
    std::function<void(bool shown)> completionBlock) {
    double duration = sourceDuration();
    // sheet_ is never cleared, so an item can present its sheet only once; a further call reports
    // false.
    if (!presenter || duration <= 0 || sheet_) {
        MQLog(MQLogCategory::Default, MQLogLevelWarning, kLogFile,
              "cannot show a trimming sheet for " + source_.string());
        if (completionBlock)
            completionBlock(false);
        return;
    }
    auto sheet = base::make<TrimSheetViewController>();
    auto source = std::make_shared<MQCompositionWaveformDataSource>(composition_);
    source->beginLoading();
    // The item owns the sheet and the waveform, so a strong reference held by the button handlers
    // would form a cycle and keep them all alive.
    std::weak_ptr<MQAudioTrimmingModalItem> weak = weak_from_this();
    waveform_ = base::make<MQAVWaveformViewController>(source, weak);
    sheet->waveform = waveform_;
    sheet->message = base::make<ui::Label>();
    sheet->message->setText(message);
    sheet->message->setNumberOfLines(0);
    sheet->message->setTextColor(MQUIConfiguration::defaultConfiguration()->foregroundColor);
    sheet->cancelButton = sheetButton(MQFrameworkString("CANCEL"), ui::TextAlignment::Left);
    sheet->trimButton = sheetButton(trimButtonTitle, ui::TextAlignment::Right);
    sheet->cancelButton->addTarget(
        [weak](ui::Control&) {
            if (auto self = weak.lock())
                self->cancel();
        },
        ui::ControlEventTouchUpInside);
    sheet->trimButton->addTarget(
        [weak](ui::Control&) {
            if (auto self = weak.lock())
                self->trim();
        },
        ui::ControlEventTouchUpInside);
    sheet->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    sheet_ = sheet;
    // The first selection starts at zero and is as long as allowed: a limit of 30 selects 30
    // seconds of a 90 second file and all of a 12 second one. A limit of 0 selects the whole file.
    double limit =
        maximumTrimmedDuration_ > 0 ? std::min(maximumTrimmedDuration_, duration) : duration;
    // Shows at least one second, so a clip of 0.4 seconds fills only part of the view.
    waveform_->setVisibleTimeRange({0, std::max(duration, 1.0)});
    waveform_->showSelectionOverlay();
    waveform_->setSelectedTimeRange({0, limit});
    presenter->presentViewController(sheet, true, [completionBlock] {
        if (completionBlock)
            completionBlock(true);
    });
}

// The completion runs in either case: at once when no sheet is being presented, otherwise it is
// handed to the dismissal.
void MQAudioTrimmingModalItem::dismiss(std::function<void()> completion) {
    auto sheet = sheet_;
    if (!sheet || !sheet->presentingViewController()) {
        if (completion)
            completion();
        return;
    }
    sheet->dismissViewControllerAnimated(true, std::move(completion));
}

void MQAudioTrimmingModalItem::cancel() {
    finish(std::nullopt);
}

// Reads the selected frames, writes them and finishes with the path. A failure on the way finishes
// with none, which the delegate cannot tell from a cancel.
void MQAudioTrimmingModalItem::trim() {
    if (!waveform_ || !composition_)
        return finish(std::nullopt);
    MQTimeRange range = waveform_->selectedTimeRange();
    // The limit is applied again to the selection as it stands now, keeping its start: 5 to 50
    // seconds under a limit of 30 becomes 5 to 35.
    if (maximumTrimmedDuration_ > 0 && range.duration() > maximumTrimmedDuration_)
        range.end = range.begin + maximumTrimmedDuration_;
    int64_t begin = MQFramesForSeconds(range.begin);
    // Both ends are converted and then subtracted, so the clip stops at the frame that range.end
    // maps to rather than at one computed from the duration.
    int64_t count = MQFramesForSeconds(range.end) - begin;
    // A selection that ends before it begins asks for zero frames, and an empty result is refused
    // below.
    auto samples = composition_->readFrames(begin, std::max<int64_t>(0, count));
    std::optional<std::filesystem::path> path = destination_;
    if (!path) {
        auto folder = mq_applicationTemporaryDirectory();
        // Only the stem is kept, since the output is a WAV whatever the source was: Note.m4a gives
        // "Trimmed Note.wav".
        if (folder)
            path = *folder / ("Trimmed " + source_.stem().string() + ".wav");
    }
    if (!samples || samples->empty() || !path) {
        MQLog(MQLogCategory::Default, MQLogLevelWarning, kLogFile,
              "cannot read the clip to trim from " + source_.string());
        return finish(std::nullopt);
    }
    if (auto error = MQWriteAudioFileAtomically(*path, *samples)) {
        MQLog(MQLogCategory::Default, MQLogLevelWarning, kLogFile,
              "cannot write the trimmed clip: " + error->localizedDescription());
        return finish(std::nullopt);
    }
    finish(path);
}

void MQAudioTrimmingModalItem::finish(const std::optional<std::filesystem::path>& path) {
    // The first outcome wins. The flag is set before the delegate is called, so a second button
    // press, or a call back into the item from the delegate, reports nothing more.
    if (finished_)
        return;
    finished_ = true;
    // Held while the delegate drops its reference.
    auto self = shared_from_this();
    // The delegate is held weakly and may be gone, in which case the outcome goes unreported.
    if (auto delegate = delegate_.lock())
        delegate->audioTrimmingModalItemDidFinish(*this, path);
}
