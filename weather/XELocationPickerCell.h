#pragma once
// One row of the city search: a candidate's full name in faint white with
// the part that matches the typed text (case and accents ignored) in white.

#include <string>

#include "ui/lists/TableViewCell.h"

namespace gfx {
struct TextAttributes;
}

class XELocationPickerCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "XELocationPickerCell";
    static constexpr double kLabelFontSize = 17;
    // The rows' estimated height; they size themselves.
    static constexpr double height() { return 36; }
    // Where row text starts (the search field's text, set by the picker).
    static double cellLeadingPadding();
    static void setCellLeadingPadding(double padding);
    static gfx::TextAttributes highlightTextAttributes();
    static gfx::TextAttributes grayTextAttributes();

    using ui::TableViewCell::TableViewCell;
    void didCreate() override;
    std::string className() const override { return "XELocationPickerCell"; }

    // Empty text clears the row.
    void setText(const std::string& text, const std::string& highlightedText);
    std::string contentString();

    // ui::View:
    void layoutSubviews() override;
};
