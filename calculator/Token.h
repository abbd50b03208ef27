#pragma once
// A token of a calculation: an operand, an operator or a grouping mark, each
// with its kind and its text. The interface every token implements; the
// concrete tokens are values of their own classes (Operand, GroupToken and
// the three operator classes), held through shared pointers where the kind
// is not known.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

enum class TokenType { Operator, Operand, Group };

// "Operator", "Operand", "Group".
std::string rawValue(TokenType type);
std::optional<TokenType> tokenTypeFromRawValue(std::string_view text);

class Token {
  public:
    virtual ~Token() = default;

    virtual TokenType tokenType() const = 0;
    virtual std::string stringValue() const = 0;
    // True when other is present, of the same class and equal to this token.
    virtual bool isEqualToToken(const Token* other) const = 0;
    virtual std::string description() const { return stringValue(); }
};

// The token of the given kind whose text is text, or nullptr. An operand
// keeps the text as written ("12.50"); "-" is BinaryOperator::Subtract.
std::shared_ptr<const Token> tokenFromString(std::string_view text, TokenType type);

// isEqualToToken for a token class T with operator==.
template <class T>
bool isSameToken(const T& token, const Token* other) {
    auto* same = dynamic_cast<const T*>(other);
    return same && *same == token;
}
