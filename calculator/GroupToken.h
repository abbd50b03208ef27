#pragma once
// A grouping mark of an expression: an opening or closing parenthesis or an
// argument separator. A value.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Token.h"

class GroupToken final : public Token {
  public:
    enum Value : int { GroupOpen, GroupClose, Separator };

    GroupToken(Value value) : value_(value) {}
    // "(", ")" or ","; anything else none.
    static std::optional<GroupToken> fromRawValue(std::string_view text);

    Value value() const { return value_; }
    std::string rawValue() const;
    // True for "(" and ",": what follows starts an expression of its own.
    bool beginsNewExpression() const { return value_ != GroupClose; }

    bool operator==(const GroupToken& other) const { return value_ == other.value_; }

    // Token:
    TokenType tokenType() const override { return TokenType::Group; }
    std::string stringValue() const override { return rawValue(); }
    bool isEqualToToken(const Token* other) const override { return isSameToken(*this, other); }

  private:
    Value value_;
};

template <>
struct std::hash<GroupToken> {
    size_t operator()(const GroupToken& token) const noexcept {
        return static_cast<size_t>(token.value());
    }
};
