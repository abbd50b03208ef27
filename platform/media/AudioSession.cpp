/*
 * Keeps the category and active flag in one process-wide object; the setters only record the value
 * and report no error.
 */
#include "media/AudioSession.h"

namespace media {

AudioSession& AudioSession::shared() {
    static AudioSession session;
    return session;
}

std::optional<base::Error> AudioSession::setCategory(Category category) {
    category_ = category;
    return std::nullopt;
}

std::optional<base::Error> AudioSession::setActive(bool active) {
    active_ = active;
    return std::nullopt;
}

}  // namespace media
