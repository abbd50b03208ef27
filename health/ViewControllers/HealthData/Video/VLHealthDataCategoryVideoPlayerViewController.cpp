/*
 * Ties a player screen to the shared audio session and the shared remote command centre. The
 * constructor switches the session, viewDidLoad registers the end observer and the two commands,
 * and the destructor undoes the session change and removes the commands. The registered callbacks
 * hold the screen weakly, so they do not keep it alive and the destructor can run.
 */
#include "ViewControllers/HealthData/Video/VLHealthDataCategoryVideoPlayerViewController.h"

#include "base/DispatchQueue.h"
#include "base/NotificationCenter.h"
#include "media/AudioSession.h"
#include "media/Player.h"

// The session changes as soon as the object is made, even if its view never loads. Both results
// are dropped, so a refusal does not stop the screen from being created.
VLHealthDataCategoryVideoPlayerViewController::VLHealthDataCategoryVideoPlayerViewController() {
    auto& session = media::AudioSession::shared();
    (void)session.setCategory(media::AudioSession::Category::Playback);
    (void)session.setActive(true);
}

VLHealthDataCategoryVideoPlayerViewController::~VLHealthDataCategoryVideoPlayerViewController() {
    auto& session = media::AudioSession::shared();
    (void)session.setCategory(media::AudioSession::Category::Ambient);
    (void)session.setActive(false);
    auto& center = media::RemoteCommandCenter::shared();
    // The targets are set only in viewDidLoad, so a player whose view never loaded has nothing to
    // remove.
    if (playTarget_)
        center.playCommand().removeTarget(playTarget_);
    if (pauseTarget_)
        center.pauseCommand().removeTarget(pauseTarget_);
}

void VLHealthDataCategoryVideoPlayerViewController::viewDidLoad() {
    media::PlayerViewController::viewDidLoad();
    // shared_from_this needs an object already owned by a shared pointer, which is why this is
    // done here and not in the constructor.
    std::weak_ptr<VLHealthDataCategoryVideoPlayerViewController> weak =
        std::static_pointer_cast<VLHealthDataCategoryVideoPlayerViewController>(shared_from_this());
    // The end may be posted on any thread; the dismissal goes to the main queue.
    endObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        media::PlayerItem::didPlayToEndTimeNotification, nullptr, nullptr,
        [weak](const base::Notification& notification) {
            // Another player's item can also post this notification, so only the end of the item
            // now in this player counts.
            auto self = weak.lock();
            if (!self || !self->player() || notification.object != self->player()->currentItem())
                return;
            self->playbackFinished();
        });
    setUpdatesNowPlayingInfoCenter(false);
    auto& center = media::RemoteCommandCenter::shared();
    center.playCommand().setEnabled(true);
    playTarget_ = center.playCommand().addTarget([weak] {
        // A command that arrives after the screen has gone reports failure instead of touching a
        // dead object.
        auto self = weak.lock();
        return self ? self->playCommand() : media::RemoteCommand::Status::CommandFailed;
    });
    center.pauseCommand().setEnabled(true);
    pauseTarget_ = center.pauseCommand().addTarget([weak] {
        auto self = weak.lock();
        return self ? self->pauseCommand() : media::RemoteCommand::Status::CommandFailed;
    });
}

void VLHealthDataCategoryVideoPlayerViewController::playbackFinished() {
    endObserver_.reset();
    // The queued block does not extend the screen's life; if it has been destroyed by then, there
    // is nothing to dismiss.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    base::DispatchQueue::main()->async([weak] {
        if (auto self = weak.lock())
            self->dismissViewControllerAnimated(true);
    });
}

media::RemoteCommand::Status VLHealthDataCategoryVideoPlayerViewController::playCommand() {
    // Without a player the command does nothing, yet it still reports success. pauseCommand
    // follows the same rule.
    if (player())
        player()->play();
    return media::RemoteCommand::Status::Success;
}

media::RemoteCommand::Status VLHealthDataCategoryVideoPlayerViewController::pauseCommand() {
    if (player())
        player()->pause();
    return media::RemoteCommand::Status::Success;
}
