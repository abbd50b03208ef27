/*
 * Pairs a table cell with one replaceable spinner, which the reuse, layout and sizing overrides
 * all reach through the same field.
 */
#pragma once
// A table cell that shows only a turning spinner in its middle, for rows
// whose content is still loading.

#include <memory>
#include <optional>
#include <string>

#include "ui/lists/TableViewCell.h"

namespace ui {
class ActivityIndicatorView;
}

class VLSpinnerTableViewCell : public ui::TableViewCell {
  public:
    static constexpr const char* kDefaultReuseIdentifier = "VLSpinnerTableViewCellIdentifier";
    static std::string defaultReuseIdentifier() { return kDefaultReuseIdentifier; }

    // The default identifier is the one defaultReuseIdentifier returns, so a cell made without
    // arguments matches a table lookup under that name.
    explicit VLSpinnerTableViewCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::optional<std::string> reuseIdentifier = std::string(kDefaultReuseIdentifier));
    void didCreate() override;

    std::string className() const override { return "VLSpinnerTableViewCell"; }

    const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }
    // Must not be given null, because prepareForReuse, layoutSubviews and sizeThatFits dereference
    // the pointer unchecked.
    void setSpinner(std::shared_ptr<ui::ActivityIndicatorView> spinner) {
        spinner_ = std::move(spinner);
    }

    void prepareForReuse() override;
    void layoutSubviews() override;
    // Keeps the offered width and decides only the height.
    gfx::Size sizeThatFits(gfx::Size size) const override;

  private:
    // Null until didCreate has run.
    std::shared_ptr<ui::ActivityIndicatorView> spinner_;
};
