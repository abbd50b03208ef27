#pragma once
// The cells of the Sources tab's lists that remember the source they show,
// so a late icon goes only into the row it was asked for.

#include <memory>
#include <optional>
#include <string>

#include "health/PVSource.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"

// An app row of the apps section.
class VLAppSourcesListTableViewSectionCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "VLAppSourcesListTableViewSectionCell";

    VLAppSourcesListTableViewSectionCell()
        : ui::TableViewCell(ui::TableViewCellStyle::Default, std::string(kReuseIdentifier)) {}
    void didCreate() override {
        ui::TableViewCell::didCreate();
        setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    }
    std::string className() const override { return "VLAppSourcesListTableViewSectionCell"; }

    const std::optional<health::PVSource>& source() const { return source_; }
    void setSource(health::PVSource source) { source_ = std::move(source); }

  private:
    std::optional<health::PVSource> source_;
};

// A row of the uninstalled-apps list.
class VLUninstalledAppSourcesViewCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "VLUninstalledAppSourcesViewCell";

    VLUninstalledAppSourcesViewCell()
        : ui::TableViewCell(ui::TableViewCellStyle::Default, std::string(kReuseIdentifier)) {}
    std::string className() const override { return "VLUninstalledAppSourcesViewCell"; }

    const std::optional<health::PVSource>& source() const { return source_; }
    // A new source also sets the disclosure and the name.
    void setSource(health::PVSource source) {
        if (source_ && source_->bundleIdentifier() == source.bundleIdentifier() &&
            source_->name() == source.name())
            return;
        source_ = std::move(source);
        setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        textLabel()->setText(source_->name());
    }

  private:
    std::optional<health::PVSource> source_;
};
