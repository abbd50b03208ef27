/*
 * Answers the share sheet from the stored URL and subject; the placeholder is already the final
 * URL, so nothing is prepared once an activity has been chosen.
 */
#include "Export/VLExportSource.h"

ui::ActivityItem VLExportSource::placeholderItem(ui::ActivityViewController&) {
    return url_;
}

std::optional<ui::ActivityItem> VLExportSource::itemForActivityType(ui::ActivityViewController&,
                                                                    const ui::ActivityType&) {
    return ui::ActivityItem(url_);
}

std::optional<std::string> VLExportSource::subjectForActivityType(ui::ActivityViewController&,
                                                                  const ui::ActivityType&) {
    return subject_;
}
