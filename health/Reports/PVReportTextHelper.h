#pragma once
// Pours one long text through a series of labels, each the size of the space
// left where it goes (the rest of a column, of a page), so a text continues
// across columns and pages. Only moves forward: every label takes the next
// piece, and once the text is used up the labels are empty.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "gfx/AttributedText.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"

class PVReportLabel;

class PVReportTextHelper {
  public:
    PVReportTextHelper(std::optional<std::string> string, gfx::Font font);

    // A label holding the next piece of the text that fits `size`, framed to
    // the rectangle the piece takes, with a fixed height of that rectangle's
    // height rounded up to a whole point.
    std::shared_ptr<PVReportLabel> labelWithSize(gfx::Size size);
    bool allTextUsed() const;

    const std::string& string() const { return textStorage_.string(); }
    const gfx::Font& font() const { return font_; }
    // The text with the font over its whole length.
    const gfx::AttributedText& textStorage() const { return textStorage_; }
    // UTF-16 units laid out so far.
    size_t usedLength() const { return usedLength_; }
    void setUsedLength(size_t length) { usedLength_ = length; }

  private:
    gfx::Font font_;
    gfx::AttributedText textStorage_;
    size_t usedLength_ = 0;
};
