#pragma once
// The full-screen player of an introduction video. While it exists the app's
// sound plays in the playback category and the remote play and pause
// commands reach its player; it closes itself when the video has played to
// its end. Presenters hand it a player, not an address.

#include <memory>
#include <optional>
#include <string>

#include "base/ObserverToken.h"
#include "base/URL.h"
#include "media/PlayerViewController.h"
#include "media/RemoteCommandCenter.h"

class VLHealthDataCategoryVideoPlayerViewController : public media::PlayerViewController {
  public:
    // Switches the audio session to playback and activates it.
    VLHealthDataCategoryVideoPlayerViewController();
    // Back to ambient, inactive; gives up the remote commands.
    ~VLHealthDataCategoryVideoPlayerViewController() override;

    std::string className() const override {
        return "VLHealthDataCategoryVideoPlayerViewController";
    }

    const std::optional<base::URL>& videoURL() const { return videoURL_; }
    void setVideoURL(std::optional<base::URL> url) { videoURL_ = std::move(url); }

    media::RemoteCommand::Status playCommand();
    media::RemoteCommand::Status pauseCommand();
    void playbackFinished();

    // ui::ViewController:
    void viewDidLoad() override;

  private:
    std::optional<base::URL> videoURL_;
    std::shared_ptr<base::ObserverToken> endObserver_;
    std::shared_ptr<void> playTarget_;
    std::shared_ptr<void> pauseTarget_;
};
