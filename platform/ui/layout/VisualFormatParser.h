#pragma once
// Turns one visual format string into layout constraints (not activated).
// The language:
//
//   format     := (("H" | "V") ":")? ("|" connection)? view (connection view)* (connection "|")?
//   view       := "[" name ("(" predicate ("," predicate)* ")")? "]"
//   connection := ""                        flush: no space
//               | "-"                       the standard spacing
//               | "-" simple "-"            a number or metric
//               | "-(" predicate ("," predicate)* ")-"
//   predicate  := ("==" | "<=" | ">=")? (number | metric | name) ("@" (number | metric))?
//
// Names come from `views` (views or layout guides), metrics from `metrics`. A
// view's predicates constrain its width (H) or height (V), to a constant or to
// another named view's. "|" is the superview of the view next to it. The
// standard spacing is 8 points between siblings and 20 points to a superview
// edge. Horizontal formats run leading to trailing unless the options say
// left to right or right to left; alignment options align every view of the
// format with the first on an attribute of the other axis.
//
// A malformed format is a programming error: it throws base::AssertionFailure
// whose message names the problem and shows the format with a caret under the
// place where parsing stopped.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/layout/LayoutConstraint.h"

namespace ui {

class VisualFormatParser {
  public:
    static constexpr double kStandardSpacing = 8;
    static constexpr double kStandardSuperviewSpacing = 20;

    VisualFormatParser(const std::string& format,
                       LayoutFormatOptions options,
                       const std::map<std::string, double>& metrics,
                       const std::map<std::string, LayoutItem>& views);

    std::vector<std::shared_ptr<LayoutConstraint>> parse();

  private:
    struct Predicate {
        LayoutRelation relation = LayoutRelation::Equal;
        double constant = 0;
        std::string viewName;  // set when the predicate names a view
        LayoutPriority priority = LayoutPriorityRequired;
    };
    struct Connection {
        bool flush = true;
        bool standard = false;
        std::vector<Predicate> predicates;
    };
    struct Element {
        std::string name;
        LayoutItem item;
        std::vector<Predicate> predicates;
    };

    [[noreturn]] void fail(const std::string& reason) const;
    bool atEnd() const { return position_ >= format_.size(); }
    char peek() const { return atEnd() ? '\0' : format_[position_]; }
    bool consume(char c);
    void expect(char c, const char* what);
    std::string identifier();
    bool number(double& value);
    double metricOrNumber(const char* what);

    Connection connection();
    Element element();
    std::vector<Predicate> predicateList(bool allowViews);
    Predicate predicate(bool allowViews);
    LayoutItem superviewOf(const Element& element) const;

    void addSpacing(const Connection& connection,
                    const LayoutItem& before,
                    LayoutAttribute beforeAttribute,
                    const LayoutItem& after,
                    LayoutAttribute afterAttribute,
                    double standard);
    void addAlignment(const std::vector<Element>& elements);

    std::string format_;
    LayoutFormatOptions options_;
    const std::map<std::string, double>& metrics_;
    const std::map<std::string, LayoutItem>& views_;
    size_t position_ = 0;
    bool vertical_ = false;
    std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
};

}  // namespace ui
