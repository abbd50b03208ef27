/*
 * Holds one recording's row data and converts between its UUID and the URI that names it. Title
 * changes are kept in memory with a dirty mark, and whether the recording is being edited is asked
 * of the active capture session each time.
 */
#include "recordings/MQSavedRecording.h"

#include <algorithm>
#include <cctype>

#include "base/UUID.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQFrameworkString.h"
#include "recordings/MQSavedRecordingCompositionController.h"

MQSavedRecording::MQSavedRecording(int64_t rowID,
                                   std::string uuid,
                                   std::string title,
                                   std::optional<base::Date> date,
                                   double duration,
                                   std::filesystem::path folder)
    : rowID_(rowID),
      uuid_(std::move(uuid)),
      title_(std::move(title)),
      date_(date),
      duration_(duration),
      folder_(std::move(folder)) {}

std::string MQSavedRecording::uri() const {
    return uriForUUID(uuid_);
}

base::URL MQSavedRecording::URIRepresentation() const {
    return *base::URL::parse(uri());
}

void MQSavedRecording::setTitle(std::string title) {
    // Setting the same title again does not mark it as changed.
    if (title == title_)
        return;
    title_ = std::move(title);
    titleDirty_ = true;
}

bool MQSavedRecording::isContentBeingModified() const {
    auto session = MQCaptureInputDevice::sharedCaptureDevice()->activeCaptureSession();
    auto controller = session ? session->compositionController() : nullptr;
    auto target = controller ? controller->savedRecording() : nullptr;
    // Compared by UUID, not by object, so another object for the same recording also counts. With
    // no session, controller or target the answer is false.
    return target && target->uuid() == uuid_;
}

std::string MQSavedRecording::titleDisallowingEmptyString() const {
    return title_.empty() ? MQFrameworkString("UNTITLED_RECORDING") : title_;
}

std::string MQSavedRecording::uriForUUID(const std::string& uuid) {
    return std::string(MQRecordingURIScheme) + "://recordings/" + uuid;
}

// Accepts just the form uriForUUID() builds: a query, fragment, user or port makes the result
// none.
std::optional<std::string> MQSavedRecording::uuidFromURI(std::string_view text) {
    auto url = base::URL::parse(text);
    if (!url || !url->scheme() || url->query() || url->fragment() || url->user() || url->port())
        return std::nullopt;
    std::string scheme = *url->scheme();
    // The scheme is compared in lower case, so a link written in capitals still matches.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != MQRecordingURIScheme || url->host() != std::optional<std::string>("recordings"))
        return std::nullopt;
    std::string path = url->percentEncodedPath();
    // Needs the slash and at least one character after it; everything after the slash must then
    // parse as a UUID.
    if (path.size() < 2 || path[0] != '/')
        return std::nullopt;
    auto uuid = base::UUID::fromString(std::string_view(path).substr(1));
    if (!uuid)
        return std::nullopt;
    std::string canonical = uuid->uuidString();
    // Gives one spelling for any letter case in the URI, so results can be compared as plain
    // strings.
    std::transform(canonical.begin(), canonical.end(), canonical.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return canonical;
}
