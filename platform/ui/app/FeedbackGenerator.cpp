/*
 * Turns each haptic occurrence into one line of text: the public methods build the event words and
 * record() puts the time in front and appends the line. The log is opened anew for each event, so
 * no stream is kept between calls. Failures go to the logger and are not reported to the caller.
 * No occurrence checks isPrepared(), so calling prepare() first is optional.
 */
#include "ui/app/FeedbackGenerator.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "base/Date.h"
#include "base/FileSystem.h"
#include "base/Logger.h"

namespace ui {

namespace {

const char* impactStyleName(ImpactFeedbackGenerator::Style style) {
    switch (style) {
        case ImpactFeedbackGenerator::Style::Light:
            return "light";
        case ImpactFeedbackGenerator::Style::Medium:
            return "medium";
        case ImpactFeedbackGenerator::Style::Heavy:
            return "heavy";
        case ImpactFeedbackGenerator::Style::Soft:
            return "soft";
        case ImpactFeedbackGenerator::Style::Rigid:
            return "rigid";
    }
    return "medium";
}

const char* notificationTypeName(NotificationFeedbackGenerator::FeedbackType type) {
    switch (type) {
        case NotificationFeedbackGenerator::FeedbackType::Success:
            return "success";
        case NotificationFeedbackGenerator::FeedbackType::Warning:
            return "warning";
        case NotificationFeedbackGenerator::FeedbackType::Error:
            return "error";
    }
    return "success";
}

}  // namespace

void FeedbackGenerator::record(const std::string& event) {
    static const base::Logger log("ui", "Haptics");
    auto directory = base::applicationDataDirectory();
    // Without the directory the event is dropped here, before the stream is opened.
    if (auto error = base::createDirectories(directory)) {
        log.error("cannot record haptics: " + error->localizedDescription());
        return;
    }
    std::ofstream out(directory / logFileName(), std::ios::app);
    out << base::Date::now().iso8601() << ' ' << event << '\n';
    // One test after the write also covers a failed open, because writing to a stream that never
    // opened leaves it failed.
    if (!out)
        log.error("cannot record haptics in " + (directory / logFileName()).string());
    log.debug(event);
}

void ImpactFeedbackGenerator::impactOccurred(double intensity) {
    intensity = std::clamp(intensity, 0.0, 1.0);
    char number[32];
    // %g drops trailing zeros, so 1.0 is written as "1" and 0.5 as "0.5"; an intensity of 1.7 is
    // clamped first and also gives "1".
    std::snprintf(number, sizeof number, "%g", intensity);
    record(std::string("impact ") + impactStyleName(style_) + ' ' + number);
}

void SelectionFeedbackGenerator::selectionChanged() {
    record("selection");
}

void NotificationFeedbackGenerator::notificationOccurred(FeedbackType type) {
    record(std::string("notification ") + notificationTypeName(type));
}

}  // namespace ui
