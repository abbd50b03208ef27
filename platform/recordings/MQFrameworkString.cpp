#include "recordings/MQFrameworkString.h"

#include <map>

#include "base/LocalizedString.h"

namespace {

// English texts, so the library reads well even without the app's table.
const std::map<std::string, std::string, std::less<>>& englishTexts() {
    static const std::map<std::string, std::string, std::less<>> texts = {
        {"OK", "OK"},
        {"CANCEL", "Cancel"},
        {"DELETE", "Delete"},
        {"DELETE_MEMO_CONFIRMATION_ALERT_TITLE", "Delete Recording"},
        {"DELETE_MEMO_CONFIRMATION_ALERT_QUESTION_FORMAT",
         "Are you sure you want to delete \u201C%@\u201D?"},
        {"DELETE_MEMO_CONFIRMATION_ALERT_QUESTION_NO_LABEL",
         "Are you sure you want to delete this recording?"},
        {"CREATE_RECORDING_FAILED_ALERT_TITLE", "Unable to Record"},
        {"CREATE_RECORDING_FAILED_ALERT_MESSAGE", "\u201C%@\u201D could not be saved."},
        {"CREATE_RECORDING_FAILED_ALERT_MESSAGE_NO_TITLE", "The recording could not be saved."},
        {"CREATE_DATABASE_FAILED_ALERT_MESSAGE",
         "Your recordings could not be opened. Quit the app and try again."},
        {"NEW_RECORDING_DEFAULT_TITLE", "New Recording"},
        {"UNTITLED_RECORDING", "Untitled Recording"},
        {"DONE_BUTTON_TITLE", "Done"},
        {"RECORD_BUTTON_LABEL", "Record"},
        {"PAUSE_RECORDING_BUTTON_LABEL", "Pause"},
        {"PLAY_BUTTON_LABEL", "Play"},
        {"PAUSE_PLAYBACK_BUTTON_LABEL", "Pause Playback"},
    };
    return texts;
}

}  // namespace

std::string MQFrameworkString(std::string_view key) {
    auto it = englishTexts().find(key);
    std::optional<std::string> fallback;
    if (it != englishTexts().end())
        fallback = it->second;
    return base::localizedString(key, "RecordingsFramework", fallback);
}
