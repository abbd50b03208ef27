/*
 * Reads a visual format string from left to right and builds the layout constraints it describes.
 * parse() first collects the views and the connections between them, then emits constraints for
 * sizes, spacings and alignment in that order. The reading methods share one cursor, position_:
 * each moves it past what it accepts, and fail() puts its caret there, so some errors move it back
 * first. fail() does not return, so callers carry on without checking for errors. A parser serves
 * for one parse() call, which moves the collected constraints out.
 */
#include "ui/layout/VisualFormatParser.h"

#include <cctype>
#include <cstdlib>

#include "base/Assert.h"
#include "ui/layout/LayoutGuide.h"
#include "ui/views/View.h"

namespace ui {

std::vector<std::shared_ptr<LayoutConstraint>> LayoutConstraint::constraintsWithVisualFormat(
    const std::string& format,
    LayoutFormatOptions options,
    const std::map<std::string, double>& metrics,
    const std::map<std::string, LayoutItem>& views) {
    // The parser keeps references to metrics and views. It is a temporary used within this one
    // expression, so both maps outlive it.
    return VisualFormatParser(format, options, metrics, views).parse();
}

VisualFormatParser::VisualFormatParser(const std::string& format,
                                       LayoutFormatOptions options,
                                       const std::map<std::string, double>& metrics,
                                       const std::map<std::string, LayoutItem>& views)
    : format_(format), options_(options), metrics_(metrics), views_(views) {}

void VisualFormatParser::fail(const std::string& reason) const {
    // The position is capped at the format's length, so an error at the end puts the caret just
    // past the last character. For "[a" the missing bracket is reported at position 2, under the
    // place where it belongs.
    std::string caret(std::min(position_, format_.size()), ' ');
    BASE_FAIL("Unable to parse constraint format: {}\n{}\n{}^", reason, format_, caret);
}

bool VisualFormatParser::consume(char c) {
    // peek() gives '\0' at the end of the text, so atEnd() is needed to keep that from counting as
    // a character that was read.
    if (peek() != c || atEnd())
        return false;
    ++position_;
    return true;
}

void VisualFormatParser::expect(char c, const char* what) {
    if (!consume(c))
        fail(std::string("Expected ") + what);
}

std::string VisualFormatParser::identifier() {
    size_t start = position_;
    // An empty result means no name starts here, and the cursor has not moved. The casts matter
    // because isalpha() and isalnum() are undefined for negative char values.
    if (atEnd() || !(std::isalpha(static_cast<unsigned char>(peek())) || peek() == '_'))
        return {};
    while (!atEnd() && (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_')) {
        ++position_;
    }
    return format_.substr(start, position_ - start);
}

bool VisualFormatParser::number(double& value) {
    if (atEnd())
        return false;
    const char* begin = format_.c_str() + position_;
    char first = *begin;
    // The first character is checked because strtod() also skips spaces and accepts words such as
    // "inf". Without this, a metric named "infoGap" would be read as infinity followed by "oGap".
    if (!(std::isdigit(static_cast<unsigned char>(first)) || first == '.' || first == '-' ||
          first == '+')) {
        return false;
    }
    char* end = nullptr;
    value = std::strtod(begin, &end);
    // A lone sign or point converts nothing; the cursor then stays where it was and the caller can
    // try something else.
    if (end == begin)
        return false;
    position_ += static_cast<size_t>(end - begin);
    return true;
}

double VisualFormatParser::metricOrNumber(const char* what) {
    double value = 0;
    if (number(value))
        return value;
    size_t start = position_;
    std::string name = identifier();
    if (name.empty())
        fail(std::string("Expected a number or metric name for ") + what);
    auto found = metrics_.find(name);
    if (found == metrics_.end()) {
        // Moves back to the start of the name, so the caret points at the unknown word and not
        // behind it.
        position_ = start;
        fail("Unknown metric '" + name + "'");
    }
    return found->second;
}

// MARK: - Grammar

std::vector<std::shared_ptr<LayoutConstraint>> VisualFormatParser::parse() {
    // A colon in second place marks an axis prefix. Without one, as in "[a]-[b]", reading starts
    // at 0 and the format is horizontal.
    if (format_.size() >= 2 && format_[1] == ':') {
        if (format_[0] == 'V') {
            vertical_ = true;
        } else if (format_[0] != 'H') {
            fail("Expected 'H:' or 'V:' at the start");
        }
        position_ = 2;
    }
    LayoutFormatOptions direction = options_ & LayoutFormatDirectionMask;
    if (direction == LayoutFormatDirectionMask)
        fail("Options name two directions");

    bool leadingEdge = consume('|');
    Connection leadingConnection;
    if (leadingEdge)
        leadingConnection = connection();

    std::vector<Element> elements;
    std::vector<Connection> between;
    Connection trailingConnection;
    bool trailingEdge = false;
    // Each round reads a view and then what follows it, so between ends up one shorter than
    // elements, and between[i] joins elements i and i + 1. "|-[a]-8-[b]|" gives two elements, one
    // entry in between, a standard leading connection and a flush trailing one.
    for (;;) {
        if (peek() != '[')
            fail(elements.empty() ? "Expected a view" : "Expected a view or '|'");
        elements.push_back(element());
        if (atEnd())
            break;
        Connection c = connection();
        if (consume('|')) {
            trailingEdge = true;
            trailingConnection = c;
            if (!atEnd())
                fail("Expected the end of the format after '|'");
            break;
        }
        between.push_back(c);
    }

    // Edges along the axis, in the order the format reads them.
    LayoutAttribute start = LayoutAttribute::Top, end = LayoutAttribute::Bottom;
    bool reversed = false;
    if (!vertical_) {
        // The direction options matter only for horizontal formats; a vertical one always runs
        // from top to bottom.
        if (direction == LayoutFormatDirectionLeftToRight) {
            start = LayoutAttribute::Left;
            end = LayoutAttribute::Right;
        } else if (direction == LayoutFormatDirectionRightToLeft) {
            start = LayoutAttribute::Right;
            end = LayoutAttribute::Left;
            reversed = true;
        } else {
            start = LayoutAttribute::Leading;
            end = LayoutAttribute::Trailing;
        }
    }
    LayoutAttribute dimension = vertical_ ? LayoutAttribute::Height : LayoutAttribute::Width;

    for (const Element& e : elements) {
        for (const Predicate& p : e.predicates) {
            std::shared_ptr<LayoutConstraint> c;
            // The lookup with at() cannot miss, because predicate() stores a view name only after
            // finding it in views_. A constant has no second item: "[a(>=50@700)]" becomes a.width
            // >= 50 at priority 700.
            if (!p.viewName.empty()) {
                c = LayoutConstraint::constraintWithItem(e.item, dimension, p.relation,
                                                         views_.at(p.viewName), dimension, 1, 0);
            } else {
                c = LayoutConstraint::constraintWithItem(e.item, dimension, p.relation, nullptr,
                                                         LayoutAttribute::NotAnAttribute, 1,
                                                         p.constant);
            }
            c->setPriority(p.priority);
            constraints_.push_back(c);
        }
    }

    // Each spacing reads: (later edge) - (earlier edge) relation constant,
    // with positions counted backwards when the format runs right to left.
    auto space = [&](const Connection& c, const LayoutItem& earlier, LayoutAttribute earlierEdge,
                     const LayoutItem& later, LayoutAttribute laterEdge, double standard) {
        // Swapping the two sides keeps the constant positive. "[a]-8-[b]" gives b.left = a.right +
        // 8 from left to right, and a.left = b.right + 8 from right to left, where b lies to the
        // left of a.
        if (reversed) {
            addSpacing(c, later, laterEdge, earlier, earlierEdge, standard);
        } else {
            addSpacing(c, earlier, earlierEdge, later, laterEdge, standard);
        }
    };
    if (leadingEdge) {
        LayoutItem superview = superviewOf(elements.front());
        space(leadingConnection, superview, start, elements.front().item, start,
              kStandardSuperviewSpacing);
    }
    for (size_t i = 0; i < between.size(); ++i) {
        space(between[i], elements[i].item, end, elements[i + 1].item, start, kStandardSpacing);
    }
    // The superview comes from the last view here and from the first one at the leading edge. For
    // "[a]-|" the result is superview.trailing = a.trailing + 20.
    if (trailingEdge) {
        LayoutItem superview = superviewOf(elements.back());
        space(trailingConnection, elements.back().item, end, superview, end,
              kStandardSuperviewSpacing);
    }
    addAlignment(elements);
    return std::move(constraints_);
}

VisualFormatParser::Connection VisualFormatParser::connection() {
    Connection c;
    if (!consume('-'))
        return c;  // flush
    c.flush = false;
    // A dash directly before a view or an edge is the standard spacing. Anything else must be a
    // spacing with its own closing dash, so "-8[b]" is an error.
    if (peek() == '[' || peek() == '|') {
        c.standard = true;
        return c;
    }
    c.predicates = predicateList(false);
    expect('-', "'-' after the spacing");
    return c;
}

VisualFormatParser::Element VisualFormatParser::element() {
    expect('[', "'['");
    Element e;
    size_t start = position_;
    e.name = identifier();
    if (e.name.empty())
        fail("Expected a view name");
    auto found = views_.find(e.name);
    if (found == views_.end()) {
        position_ = start;
        fail("Unknown view '" + e.name + "' (not in the views dictionary)");
    }
    e.item = found->second;
    if (peek() == '(')
        e.predicates = predicateList(true);
    expect(']', "']'");
    return e;
}

// allowViews is true for a view's size and false for a spacing. It lets names refer to views, and
// it also makes the parentheses compulsory.
std::vector<VisualFormatParser::Predicate> VisualFormatParser::predicateList(bool allowViews) {
    std::vector<Predicate> list;
    if (!consume('(')) {
        // A bare number or metric (only between dashes).
        if (allowViews)
            fail("Expected '('");
        Predicate p;
        p.constant = metricOrNumber("the spacing");
        list.push_back(p);
        return list;
    }
    do {
        list.push_back(predicate(allowViews));
    } while (consume(','));
    expect(')', "')' or ','");
    return list;
}

VisualFormatParser::Predicate VisualFormatParser::predicate(bool allowViews) {
    Predicate p;
    auto relation = [&](char a, LayoutRelation r) {
        // Looks at both characters before moving, with a bounds check on the second. A lone "<" is
        // therefore left in place and reported as a missing number or name.
        if (peek() == a && position_ + 1 < format_.size() && format_[position_ + 1] == '=') {
            position_ += 2;
            p.relation = r;
            return true;
        }
        return false;
    };
    // The chain stops at the first operator that matches. If none does, the predicate keeps its
    // default, Equal.
    relation('=', LayoutRelation::Equal) || relation('<', LayoutRelation::LessThanOrEqual) ||
        relation('>', LayoutRelation::GreaterThanOrEqual);

    double value = 0;
    if (number(value)) {
        p.constant = value;
    } else {
        size_t start = position_;
        std::string name = identifier();
        if (name.empty())
            fail("Expected a number, metric or view name");
        // Metrics are looked up before views, so a name present in both maps means the metric.
        if (auto metric = metrics_.find(name); metric != metrics_.end()) {
            p.constant = metric->second;
        } else if (allowViews && views_.contains(name)) {
            p.viewName = name;
        } else {
            position_ = start;
            fail(allowViews ? "Unknown metric or view '" + name + "'"
                            : "Unknown metric '" + name + "'");
        }
    }
    if (consume('@')) {
        size_t start = position_;
        double priority = metricOrNumber("the priority");
        // Written as a negated range test so that NaN, for which every comparison is false, is
        // refused too.
        if (!(priority > 0 && priority <= LayoutPriorityRequired)) {
            position_ = start;
            fail("A priority must be greater than 0 and at most 1000");
        }
        p.priority = static_cast<LayoutPriority>(priority);
    }
    return p;
}

LayoutItem VisualFormatParser::superviewOf(const Element& element) const {
    std::shared_ptr<View> superview;
    // For a guide, '|' means the view that owns it; for a view, it means its superview, which must
    // already be set when the format is parsed.
    if (element.item.isGuide()) {
        superview = element.item.owningView();
    } else if (auto view = element.item.view()) {
        superview = view->superview();
    }
    if (!superview) {
        BASE_FAIL(
            "Unable to interpret '|' in the constraint format: view '{}' has no superview\n{}",
            element.name, format_);
    }
    return LayoutItem(superview);
}

void VisualFormatParser::addSpacing(const Connection& connection,
                                    const LayoutItem& before,
                                    LayoutAttribute beforeAttribute,
                                    const LayoutItem& after,
                                    LayoutAttribute afterAttribute,
                                    double standard) {
    // after.edge = before.edge + spacing (or the relation of each predicate).
    if (connection.predicates.empty()) {
        // No predicates means either a flush connection or a single dash, and flush alone tells
        // them apart.
        double spacing = connection.flush ? 0 : standard;
        constraints_.push_back(LayoutConstraint::constraintWithItem(
            after, afterAttribute, LayoutRelation::Equal, before, beforeAttribute, 1, spacing));
        return;
    }
    // Each predicate becomes its own constraint on the same two edges, so "-(>=8,<=20)-" produces
    // two that together bound the gap.
    for (const Predicate& p : connection.predicates) {
        auto c = LayoutConstraint::constraintWithItem(after, afterAttribute, p.relation, before,
                                                      beforeAttribute, 1, p.constant);
        c->setPriority(p.priority);
        constraints_.push_back(c);
    }
}

void VisualFormatParser::addAlignment(const std::vector<Element>& elements) {
    LayoutFormatOptions alignment = options_ & LayoutFormatAlignmentMask;
    if (!alignment)
        return;
    // Alignment options are bits placed by attribute value: bit n asks for alignment on the
    // attribute whose value is n.
    for (int bit = 1; bit <= static_cast<int>(LayoutAttribute::FirstBaseline); ++bit) {
        if (!(alignment & (1u << bit)))
            continue;
        auto attribute = static_cast<LayoutAttribute>(bit);
        bool fits = vertical_ ? LayoutConstraint::isHorizontal(attribute)
                              : LayoutConstraint::isVertical(attribute);
        // The fit is checked before the views are looped over, so a wrong option fails even for a
        // format with a single view.
        if (!fits) {
            BASE_FAIL(
                "Unable to parse constraint format: the option to align all {} does not fit a "
                "{} format\n{}",
                LayoutConstraint::attributeName(attribute), vertical_ ? "vertical" : "horizontal",
                format_);
        }
        // Every later view is tied to the first, not to its neighbour: [a][b][c] aligned on top
        // gives b.top = a.top and c.top = a.top.
        for (size_t i = 1; i < elements.size(); ++i) {
            constraints_.push_back(LayoutConstraint::constraintWithItem(
                elements[i].item, attribute, LayoutRelation::Equal, elements.front().item,
                attribute, 1, 0));
        }
    }
    // With n as FirstBaseline's value, (1u << (n + 1)) - 1 covers bits 0 to n, so the assertion
    // catches alignment bits above those the loop visits.
    BASE_ASSERT(
        !(alignment & ~((1u << (static_cast<int>(LayoutAttribute::FirstBaseline) + 1)) - 1)),
        "Unable to parse constraint format: unknown alignment option\n{}", format_);
}

}  // namespace ui
