#pragma once
// The commands that reach the app from outside it (lock screen, headset):
// play and pause, each enabled or not, with targets that handle it. The host
// (or a test) sends a command; every target of an enabled command runs.

#include <functional>
#include <memory>
#include <vector>

namespace media {

class RemoteCommand {
  public:
    enum class Status { Success, NoSuchContent, CommandFailed };
    using Handler = std::function<Status()>;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    [[nodiscard]] std::shared_ptr<void> addTarget(Handler handler);
    void removeTarget(const std::shared_ptr<void>& token);
    size_t targetCount() const { return targets_.size(); }

    // Runs every target; CommandFailed when disabled or without targets.
    Status send();

  private:
    bool enabled_ = false;
    std::vector<std::shared_ptr<Handler>> targets_;
};

class RemoteCommandCenter {
  public:
    static RemoteCommandCenter& shared();

    RemoteCommand& playCommand() { return play_; }
    RemoteCommand& pauseCommand() { return pause_; }

  private:
    RemoteCommand play_;
    RemoteCommand pause_;
};

}  // namespace media
