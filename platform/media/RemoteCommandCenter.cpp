/*
 * Keeps handlers as shared objects whose address serves as the removal token, and runs them in the
 * order they were added.
 */
#include "media/RemoteCommandCenter.h"

#include <algorithm>

namespace media {

std::shared_ptr<void> RemoteCommand::addTarget(Handler handler) {
    auto target = std::make_shared<Handler>(std::move(handler));
    targets_.push_back(target);
    return target;
}

void RemoteCommand::removeTarget(const std::shared_ptr<void>& token) {
    std::erase_if(targets_, [&](const auto& target) { return target == token; });
}

RemoteCommand::Status RemoteCommand::send() {
    if (!enabled_ || targets_.empty())
        return Status::CommandFailed;
    Status status = Status::Success;
    // The loop runs over a copy, so a handler may add or remove targets, itself included. One
    // failure decides the result but does not stop the remaining handlers.
    for (const auto& target : std::vector(targets_)) {
        if ((*target)() != Status::Success)
            status = Status::CommandFailed;
    }
    return status;
}

RemoteCommandCenter& RemoteCommandCenter::shared() {
    static RemoteCommandCenter center;
    return center;
}

}  // namespace media
