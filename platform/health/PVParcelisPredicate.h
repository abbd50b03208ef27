#pragma once
// The conditions an asset query or download can put on assets' attributes.
// The general predicate language cannot state these, so the asset service
// evaluates exactly these forms itself: some text of a list attribute begins
// with a prefix (ignoring case and diacritics) or the attribute is absent; an
// attribute equals a number or its text; an attribute is at most a number;
// and the conjunction of such conditions.

#include <cstdint>
#include <string>
#include <vector>

#include "base/Value.h"

namespace health {

class PVParcelisPredicate {
  public:
    // ANY key BEGINSWITH[cd] prefix || key == nil
    static PVParcelisPredicate anyBeginsWithOrAbsent(std::string key, std::string prefix);
    // key == number || key == "<number>"
    static PVParcelisPredicate equalsNumberOrText(std::string key, int64_t number);
    // key <= number (a number, or text that reads as one)
    static PVParcelisPredicate atMost(std::string key, int64_t number);
    static PVParcelisPredicate conjunction(std::vector<PVParcelisPredicate> predicates);

    // Whether an asset with these attributes (a dictionary) satisfies it.
    bool evaluateWithAttributes(const base::Value& attributes) const;
    // The condition as text, for logs.
    std::string predicateFormat() const;

  private:
    enum class Kind { AnyBeginsWithOrAbsent, EqualsNumberOrText, AtMost, And };
    PVParcelisPredicate(Kind kind, std::string key, std::string text, int64_t number)
        : kind_(kind), key_(std::move(key)), text_(std::move(text)), number_(number) {}

    Kind kind_;
    std::string key_;
    std::string text_;
    int64_t number_ = 0;
    std::vector<PVParcelisPredicate> operands_;
};

}  // namespace health
