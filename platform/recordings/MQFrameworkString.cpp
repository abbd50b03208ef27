/*
 * Looks up the library's interface texts by key. A built-in English table supplies a fallback,
 * which is handed with the key to the localization lookup for the "RecordingsFramework" table.
 * Some texts contain %@, which is returned as it stands for the caller to fill in; several of
 * these have a companion key with a complete sentence for when there is no title to insert.
 */
#include "recordings/MQFrameworkString.h"

#include <map>

#include "base/LocalizedString.h"

namespace {

// English texts, so the library reads well even without the app's table.
const std::map<std::string, std::string, std::less<>>& englishTexts() {
    // Built once, on first use, and not changed afterwards, so the returned reference stays valid
    // for later calls. If a key is entered twice the map silently keeps one entry, so a new key
    // must not repeat an existing one.
    static const std::map<std::string, std::string, std::less<>> texts = {
        {"OK", "OK"},
        {"CANCEL", "Cancel"},
        {"DELETE", "Delete"},
        {"DELETE_MEMO_FORMAT", "Delete \u201C%@\u201D"},
        {"DELETE_MEMO_NO_LABEL", "Delete Recording"},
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
        {"EDIT_MEMO_SCREEN_SELECTION_MODE_TITLE", "Edit Selection"},
        {"UNNAMED_RECORDING_LABEL", "Unnamed Recording"},
        {"EDIT_MODE_BUTTON_LABEL", "Edit Selection"},
        {"EDIT_MODE_TRIM_BUTTON_TITLE", "Trim"},
        {"AUDIO_ROUTE_BUTTON_LABEL_FORMAT", "Audio output: %@"},
        {"AUDIO_ROUTE_THIS_DEVICE", "This Device"},
        {"EDIT_MODE_DELETE_BUTTON_TITLE", "Delete"},
        {"SAVE_MEMO_ALERT_TITLE", "Save Recording"},
        {"SAVE", "Save"},
        {"EDIT_NAME_OF_NEW_RECORDING_ALERT_TITLE", "Name This Recording"},
        {"EDIT_NAME_OF_NEW_RECORDING_ALERT_MESSAGE", "Give the new recording a name of its own."},
        {"EDIT_NAME_OF_RECORDING_ALERT_TITLE", "Rename Recording"},
        {"EDIT_NAME_OF_RECORDING_ALERT_MESSAGE", "Enter a new name for this recording."},
        {"TRIM_TO_RANGE_CONFIRMATION_ACTION_TITLE_TRIM", "Trim"},
        {"TRIM_TO_RANGE_CONFIRMATION_OPTION_USE_ORIGINAL", "Trim Original"},
        {"TRIM_TO_RANGE_CONFIRMATION_OPTION_SAVE_AS_NEW", "Save as New Recording"},
        {"DELETE_RANGE_CONFIRMATION_ACTION_TITLE_DELETE", "Delete Selection"},
        {"DELETE_RANGE_CONFIRMATION_OPTION_USE_ORIGINAL", "Delete from Original"},
        {"DELETE_RANGE_CONFIRMATION_OPTION_SAVE_AS_NEW", "Save as New Recording"},
        {"RECORDING_COPY_FORMAT", "%@ Copy"},
        {"TRIM_DIALOG_TRIM_BUTTON_TITLE", "Trim"},
        {"DONE_BUTTON_TITLE", "Done"},
        {"RECORD_BUTTON_LABEL", "Record"},
        {"PAUSE_RECORDING_BUTTON_LABEL", "Pause"},
        {"PLAY_BUTTON_LABEL", "Play"},
        {"PAUSE_PLAYBACK_BUTTON_LABEL", "Pause Playback"},
        {"EDIT_MEMO_SCREEN_DEFAULT_NAVIGATION_TITLE", "Voice Memo"},
        {"NO_NEW_RECORDINGS_LABEL", "No Recordings"},
        {"EDIT", "Edit"},
        {"SAVING_IN_PROGRESS_TITLE", "Saving\u2026"},
        {"trim.play.button", "Play"},
        {"trim.pause.button", "Pause"},
    };
    return texts;
}

}  // namespace

std::string MQFrameworkString(std::string_view key) {
    // The map's std::less<> comparator lets find take the string_view directly, without building a
    // std::string. Keys match exactly, including case: "trim.play.button" and "PLAY_BUTTON_LABEL"
    // are separate entries even though both read "Play".
    auto it = englishTexts().find(key);
    // Stays empty for a key missing from the English table, which lets the lookup tell "no
    // fallback" from an empty text.
    std::optional<std::string> fallback;
    if (it != englishTexts().end())
        fallback = it->second;
    return base::localizedString(key, "RecordingsFramework", fallback);
}
