#pragma once
// The full-screen player screen: the player's pictures scaled to fit the
// screen (at its pixel size, by the system's scaler), the playback position
// and a Done control that closes it. autoplay() starts playback. The view
// follows the player on the clock, a frame at a time while it is shown.

#include <memory>
#include <string>

#include "gfx/Geometry.h"
#include "ui/controllers/ViewController.h"

namespace base {
class Timer;
}
namespace ui {
class Button;
class Label;
class ProgressView;
}  // namespace ui

namespace media {

class Picture;
class PictureScaler;
class PictureView;
class Player;

class PlayerViewController : public ui::ViewController {
  public:
    PlayerViewController();
    ~PlayerViewController() override;

    std::string className() const override { return "PlayerViewController"; }

    const std::shared_ptr<Player>& player() const { return player_; }
    void setPlayer(std::shared_ptr<Player> player);

    // Whether playback updates the system's now-playing information.
    bool updatesNowPlayingInfoCenter() const { return updatesNowPlaying_; }
    void setUpdatesNowPlayingInfoCenter(bool updates) { updatesNowPlaying_ = updates; }

    // Starts playback (the sender is ignored).
    void autoplay(const void* sender = nullptr);

    // The view the pictures are drawn into.
    std::shared_ptr<ui::View> pictureView() const;

    // ui::ViewController:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

  private:
    void refresh();
    void showPicture();

    std::shared_ptr<Player> player_;
    bool updatesNowPlaying_ = true;
    std::shared_ptr<PictureView> pictureView_;
    std::unique_ptr<PictureScaler> scaler_;
    std::shared_ptr<const Picture> shownPicture_;
    gfx::Size shownPixels_;
    std::shared_ptr<ui::Button> doneButton_;
    std::shared_ptr<ui::ProgressView> progressView_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<base::Timer> refreshTimer_;
};

}  // namespace media
