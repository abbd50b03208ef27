/*
 * Holds one URL and one subject line and hands them out whatever the activity type, so the
 * placeholder and the shared item differ only if the URL is replaced between the two requests.
 */
#pragma once
// The share-sheet item of an export: the archive's file URL for every
// activity, with a subject line.

#include <optional>
#include <string>

#include "base/URL.h"
#include "ui/controllers/ActivityViewController.h"

class VLExportSource : public ui::ActivityItemSource {
  public:
    VLExportSource(base::URL url, std::string subject)
        : url_(std::move(url)), subject_(std::move(subject)) {}

    const base::URL& url() const { return url_; }
    // Takes effect at the next request, because the item methods read the field when they are
    // called.
    void setUrl(base::URL url) { url_ = std::move(url); }
    const std::string& subject() const { return subject_; }
    void setSubject(std::string subject) { subject_ = std::move(subject); }

    // ui::ActivityItemSource:
    ui::ActivityItem placeholderItem(ui::ActivityViewController& controller) override;
    std::optional<ui::ActivityItem> itemForActivityType(
        ui::ActivityViewController& controller,
        const ui::ActivityType& activityType) override;
    std::optional<std::string> subjectForActivityType(
        ui::ActivityViewController& controller,
        const ui::ActivityType& activityType) override;

  private:
    base::URL url_;
    std::string subject_;
};
