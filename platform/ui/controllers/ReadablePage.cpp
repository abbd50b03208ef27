/*
 * Turns markup or bare text into a ReadablePage. HTML becomes a libxml2 tree, which is searched
 * for a title and then walked for text blocks, both read through the same white space collapsing.
 * The tree is freed when fromHTML returns, so the page keeps copies of the text. Plain text skips
 * the parser and is split at blank lines.
 */
#include "ui/controllers/ReadablePage.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>

namespace ui {

namespace {

// `node` must have a name, so callers check that it is an element first.
bool isNamed(const xmlNode* node, std::initializer_list<const char*> names) {
    const char* name = reinterpret_cast<const char*>(node->name);
    for (const char* n : names) {
        if (strcasecmp(name, n) == 0)
            return true;
    }
    return false;
}

bool isSkipped(const xmlNode* node) {
    return isNamed(node, {"script", "style", "noscript", "template", "head", "svg", "iframe",
                          "object", "canvas", "select", "button", "form"});
}

bool isHeading(const xmlNode* node) {
    return isNamed(node, {"h1", "h2", "h3", "h4", "h5", "h6"});
}

// Such an element becomes one block with everything below it: a td holding two p elements gives
// one paragraph, and collectBlocks does not descend further.
bool isTextBlock(const xmlNode* node) {
    return isHeading(node) ||
           isNamed(node, {"p", "li", "blockquote", "pre", "dd", "dt", "figcaption", "td", "th"});
}

// Appends the text below `node` with runs of white space made one space.
void collectText(const xmlNode* node, std::string& out) {
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            for (const char* c = reinterpret_cast<const char*>(child->content); c && *c; ++c) {
                // `out` is shared through the recursion, so a run of spaces across nodes still
                // collapses: "a <b> b</b>" gives "a b". Bytes of a multi-byte UTF-8 character
                // never equal these ASCII values.
                bool space = *c == ' ' || *c == '\n' || *c == '\t' || *c == '\r' || *c == '\f';
                if (!space) {
                    out += *c;
                } else if (!out.empty() && out.back() != ' ') {
                    out += ' ';
                }
            }
        } else if (child->type == XML_ELEMENT_NODE && !isSkipped(child)) {
            // A br holds no text, so without this "a<br>b" would read "ab".
            if (isNamed(child, {"br"}) && !out.empty() && out.back() != ' ')
                out += ' ';
            collectText(child, out);
        }
    }
}

std::string collapsed(const xmlNode* node) {
    std::string text;
    collectText(node, text);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Searches `node`, its later siblings and their descendants in document order. Skipped elements
// are entered too, which is how a title inside head is found.
const xmlNode* findElement(const xmlNode* node, const char* name) {
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        if (isNamed(node, {name}))
            return node;
        if (const xmlNode* found = findElement(node->children, name))
            return found;
    }
    return nullptr;
}

void collectBlocks(const xmlNode* node, ReadablePage& page) {
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || isSkipped(child))
            continue;
        if (isTextBlock(child)) {
            std::string text = collapsed(child);
            if (!text.empty()) {
                auto kind = isHeading(child) ? ReadablePage::Block::Kind::Heading
                                             : ReadablePage::Block::Kind::Paragraph;
                page.blocks.push_back({kind, std::move(text)});
            }
        } else {
            collectBlocks(child, page);
        }
    }
}

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

}  // namespace

ReadablePage ReadablePage::fromHTML(std::string_view html) {
    ReadablePage page;
    // htmlReadMemory takes an int length, so longer input gives an empty page instead of a
    // truncated size.
    if (html.empty() || html.size() > INT_MAX)
        return page;
    std::unique_ptr<xmlDoc, DocFree> doc(
        htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                       HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                           HTML_PARSE_NONET | HTML_PARSE_NOBLANKS));
    if (!doc)
        return page;
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root)
        return page;
    if (const xmlNode* title = findElement(root, "title"))
        page.title = collapsed(title);
    const xmlNode* body = findElement(root, "body");
    collectBlocks(body ? body : root, page);
    // True for a missing title and for one of white space only. The heading is copied, so it also
    // stays among the blocks.
    if (page.title.empty()) {
        for (const auto& block : page.blocks) {
            if (block.kind == Block::Kind::Heading) {
                page.title = block.text;
                break;
            }
        }
    }
    return page;
}

ReadablePage ReadablePage::fromPlainText(std::string_view text) {
    ReadablePage page;
    std::string paragraph;
    auto flush = [&] {
        while (!paragraph.empty() && paragraph.back() == ' ')
            paragraph.pop_back();
        if (!paragraph.empty())
            page.blocks.push_back({Block::Kind::Paragraph, std::move(paragraph)});
        // A moved-from string has unspecified content, so it is cleared before more lines are
        // appended.
        paragraph.clear();
    };
    size_t start = 0;
    // The last line sets `start` to size + 1, which ends the loop. "a\nb\n\nc" gives the
    // paragraphs "a b" and "c".
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) {
            flush();
        } else {
            paragraph += std::string(line) + ' ';
        }
        start = end + 1;
    }
    flush();
    return page;
}

}  // namespace ui
