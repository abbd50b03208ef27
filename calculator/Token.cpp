/*
 * Turns token kinds into text and back, and builds a token from its kind and text. The kind picks
 * which token classes are asked to parse the text, and a text none accepts gives nullptr.
 */
#include "Token.h"

#include "BinaryOperator.h"
#include "FunctionOperator.h"
#include "GroupToken.h"
#include "Operand.h"
#include "UnaryOperator.h"

std::string rawValue(TokenType type) {
    switch (type) {
        case TokenType::Operator:
            return "Operator";
        case TokenType::Operand:
            return "Operand";
        case TokenType::Group:
            return "Group";
    }
    // Reached only by a value outside the enumerators.
    return {};
}

std::optional<TokenType> tokenTypeFromRawValue(std::string_view text) {
    // Compares against rawValue, so the spellings stand in one place; the match is exact, and
    // "operand" gives none. A new kind must join this list too.
    for (TokenType type : {TokenType::Operator, TokenType::Operand, TokenType::Group}) {
        if (rawValue(type) == text)
            return type;
    }
    return std::nullopt;
}

std::shared_ptr<const Token> tokenFromString(std::string_view text, TokenType type) {
    switch (type) {
        case TokenType::Operand:
            if (auto operand = Operand::operandFromString(text))
                return std::make_shared<const Operand>(*operand);
            return nullptr;
        case TokenType::Group:
            if (auto group = GroupToken::fromRawValue(text))
                return std::make_shared<const GroupToken>(*group);
            return nullptr;
        // Order matters where classes share a text: "-" is also UnaryOperator::Negative, but
        // binary operators are tried first.
        case TokenType::Operator:
            if (auto binary = BinaryOperator::fromRawValue(text))
                return std::make_shared<const BinaryOperator>(*binary);
            if (auto function = FunctionOperator::fromRawValue(text))
                return std::make_shared<const FunctionOperator>(*function);
            if (auto unary = UnaryOperator::fromRawValue(text))
                return std::make_shared<const UnaryOperator>(*unary);
            return nullptr;
    }
    return nullptr;
}
