#pragma once
// A sheet that trims one audio file to a clip no longer than a limit: a
// message, the file's waveform with a selection, and Trim and Cancel. Trim
// writes the selected clip (cut to the limit) to the destination, or to the
// app's temporary folder when none is given, and tells the delegate; the
// source is never changed. Main queue.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "recordings/MQAVWaveformViewController.h"

class MQAudioTrimmingModalItem;
class MQComposition;
namespace ui {
class ViewController;
}

class MQAudioTrimmingModalItemDelegate {
  public:
    virtual ~MQAudioTrimmingModalItemDelegate() = default;
    // The trimmed clip's path, or none when cancelled or when writing failed.
    virtual void audioTrimmingModalItemDidFinish(
        MQAudioTrimmingModalItem& item,
        const std::optional<std::filesystem::path>& trimmedPath) = 0;
};

class MQAudioTrimmingModalItem : public std::enable_shared_from_this<MQAudioTrimmingModalItem>,
                                 public MQAVWaveformViewControllerDelegate {
  public:
    MQAudioTrimmingModalItem(std::weak_ptr<MQAudioTrimmingModalItemDelegate> delegate,
                             std::filesystem::path sourcePath,
                             std::optional<std::filesystem::path> destinationPath);
    ~MQAudioTrimmingModalItem() override;

    // Seconds; 0 or less: no limit.
    double maximumTrimmedDuration() const { return maximumTrimmedDuration_; }
    void setMaximumTrimmedDuration(double seconds) { maximumTrimmedDuration_ = seconds; }
    double sourceDuration() const;

    // The completion hears whether the sheet could be shown (the source is readable).
    void showWithPresentationViewController(const std::shared_ptr<ui::ViewController>& presenter,
                                            const std::string& message,
                                            const std::string& trimButtonTitle,
                                            std::function<void(bool shown)> completionBlock);
    void dismiss(std::function<void()> completion = nullptr);
    // What the buttons do.
    void trim();
    void cancel();

    const std::shared_ptr<ui::ViewController>& sheetViewController() const { return sheet_; }
    const std::shared_ptr<MQAVWaveformViewController>& waveformViewController() const {
        return waveform_;
    }

  private:
    void finish(const std::optional<std::filesystem::path>& path);

    std::weak_ptr<MQAudioTrimmingModalItemDelegate> delegate_;
    std::filesystem::path source_;
    std::optional<std::filesystem::path> destination_;
    std::shared_ptr<const MQComposition> composition_;
    double maximumTrimmedDuration_ = 0;
    std::shared_ptr<ui::ViewController> sheet_;
    std::shared_ptr<MQAVWaveformViewController> waveform_;
    bool finished_ = false;
};
