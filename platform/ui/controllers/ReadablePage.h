#pragma once
// The readable part of an HTML page: its title and its blocks of text
// (headings, paragraphs, list items, quotes) with white space collapsed.
// Scripts, styles and other non-text parts are left out and never run. A plain
// value, parsed with libxml2's forgiving HTML parser.

#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct ReadablePage {
    struct Block {
        enum class Kind { Heading, Paragraph };
        Kind kind = Kind::Paragraph;
        std::string text;
        bool operator==(const Block&) const = default;
    };

    std::string title;
    std::vector<Block> blocks;

    // Never fails: broken markup gives what could be read of it.
    static ReadablePage fromHTML(std::string_view html);
    // Text that is not HTML: one paragraph a run of non-empty lines.
    static ReadablePage fromPlainText(std::string_view text);
};

}  // namespace ui
