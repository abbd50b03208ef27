// Tokens, operators and operands; token references through keyed archives.
#include <gtest/gtest.h>

#include <cmath>
#include <unordered_set>

#include "BinaryOperator.h"
#include "FunctionOperator.h"
#include "GroupToken.h"
#include "Operand.h"
#include "TokenReference.h"
#include "UnaryOperator.h"
#include "base/KeyedArchiver.h"
#include "base/KeyedUnarchiver.h"

namespace {

// Checks how text becomes a typed token and how a token survives being archived and read back. The
// same text can belong to several classes, so the requested kind decides which token is made, and
// equality looks at the class as well as the text. A TokenReference adds an identity to a token;
// archiving writes the kind, the text and that identity, and decoding builds the token again from
// the first two. Input that names no token gives an empty result rather than an exception.
TEST(Tokens, TokenFromStringPicksTheKindAndKeepsOperandTexts) {
    auto subtract = tokenFromString("-", TokenType::Operator);
    ASSERT_TRUE(subtract);
    EXPECT_TRUE(
        subtract->isEqualToToken(std::make_shared<BinaryOperator>(BinaryOperator::Subtract).get()));
    EXPECT_TRUE(
        tokenFromString("%", TokenType::Operator)
            ->isEqualToToken(std::make_shared<UnaryOperator>(UnaryOperator::Percentage).get()));
    EXPECT_TRUE(
        tokenFromString("sqrt", TokenType::Operator)
            ->isEqualToToken(std::make_shared<FunctionOperator>(FunctionOperator::Root).get()));
    // "root" and "sqrt" are different tokens, the binary operator and the one-argument function;
    // "^" and "pow" below are split the same way.
    EXPECT_TRUE(tokenFromString("root", TokenType::Operator)
                    ->isEqualToToken(std::make_shared<BinaryOperator>(BinaryOperator::Root).get()));
    EXPECT_TRUE(
        tokenFromString("pow", TokenType::Operator)
            ->isEqualToToken(std::make_shared<FunctionOperator>(FunctionOperator::Power).get()));
    EXPECT_TRUE(
        tokenFromString("^", TokenType::Operator)
            ->isEqualToToken(std::make_shared<BinaryOperator>(BinaryOperator::Power).get()));
    // Names are matched with their case, so a capital letter finds nothing.
    EXPECT_FALSE(tokenFromString("Sin", TokenType::Operator));

    auto operand = tokenFromString("12.50", TokenType::Operand);
    ASSERT_TRUE(operand);
    EXPECT_EQ(operand->stringValue(), "12.50");
    // The whole text must be a number. Symbolic names are refused here too, although an Operand
    // built directly from "pi" is a valid expression.
    for (const char* text : {"pi", "abc", "", " 5", "5 ", "1,5"})
        EXPECT_FALSE(tokenFromString(text, TokenType::Operand)) << text;
    EXPECT_TRUE(tokenFromString("1e5", TokenType::Operand));

    EXPECT_TRUE(tokenFromString("(", TokenType::Group));
    EXPECT_FALSE(tokenFromString("[", TokenType::Group));
    EXPECT_EQ(tokenTypeFromRawValue("Group"), TokenType::Group);
    EXPECT_FALSE(tokenTypeFromRawValue("group"));
}

TEST(Tokens, OperatorProperties) {
    for (const auto& op : BinaryOperator::allValues()) {
        EXPECT_EQ(op.arity(), Arity::Binary);
        EXPECT_EQ(op.notationStyle(), NotationStyle::Infix);
    }
    EXPECT_EQ(BinaryOperator::allValues().size(), 7u);
    EXPECT_EQ(BinaryOperator(BinaryOperator::Add).precedence(), 1);
    EXPECT_EQ(BinaryOperator(BinaryOperator::Divide).precedence(), 2);
    EXPECT_EQ(BinaryOperator(BinaryOperator::Logarithm).precedence(), 3);
    EXPECT_EQ(BinaryOperator(BinaryOperator::Power).associativity(), Associativity::Right);
    EXPECT_EQ(BinaryOperator(BinaryOperator::ReversePower).associativity(), Associativity::Left);
    // The placeholders are numbered because the operands appear in swapped order: with 2 and 3 the
    // format reads pow(10,3)*(2), which is 2000.
    EXPECT_EQ(BinaryOperator(BinaryOperator::Exponent).formatString(), "pow(10,%2$@)*(%1$@)");

    UnaryOperator negative(UnaryOperator::Negative);
    // A sign or percentage belongs to the number it is attached to, so its kind is Operand
    // although its class is an operator. This matters when such a token is archived.
    EXPECT_EQ(negative.tokenType(), TokenType::Operand);
    EXPECT_EQ(negative.precedence(), 4);
    EXPECT_EQ(negative.notationStyle(), NotationStyle::Prefix);
    EXPECT_EQ(UnaryOperator(UnaryOperator::Percentage).notationStyle(), NotationStyle::Postfix);
    EXPECT_TRUE(negative.formatString().empty());

    EXPECT_EQ(FunctionOperator::allValues().size(), 17u);
    EXPECT_EQ(FunctionOperator(FunctionOperator::Power).arity(), Arity::Binary);
    EXPECT_EQ(FunctionOperator(FunctionOperator::Tanh).arity(), Arity::Unary);
    EXPECT_EQ(FunctionOperator(FunctionOperator::Sin).precedence(), 10);
    EXPECT_EQ(FunctionOperator(FunctionOperator::Sin).associativity(), Associativity::None);

    EXPECT_FALSE(arityFromRawValue(0));
    EXPECT_FALSE(arityFromRawValue(3));
    EXPECT_EQ(arityFromRawValue(2), Arity::Binary);
    EXPECT_EQ(static_cast<int>(Arity::Binary), 2);

    // Same text, different class: not the same token.
    EXPECT_FALSE(BinaryOperator(BinaryOperator::Subtract).isEqualToToken(&negative));
    EXPECT_FALSE(negative.isEqualToToken(nullptr));
    // Add is given twice and kept once, which needs the hash and the equality of equal operators
    // to agree.
    std::unordered_set<BinaryOperator> set = {BinaryOperator::Add, BinaryOperator::Add,
                                              BinaryOperator::Root};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_TRUE(GroupToken(GroupToken::Separator).beginsNewExpression());
    EXPECT_FALSE(GroupToken(GroupToken::GroupClose).beginsNewExpression());
}

TEST(Tokens, OperandProperties) {
    // A trailing point alone does not make a decimal number; a digit has to follow it.
    EXPECT_FALSE(Operand("5.").isDecimalNumber());
    EXPECT_TRUE(Operand("5.0").isDecimalNumber());
    // The sign is read from the text, so a negative zero counts as negative although its value is
    // zero.
    EXPECT_TRUE(Operand("-0").isNegative());
    EXPECT_FALSE(Operand("-0").isEmpty());
    EXPECT_TRUE(Operand().isEmpty());
    EXPECT_EQ(Operand("-2.5").absoluteStringValue(), "2.5");
    EXPECT_EQ(Operand(int64_t{-3}).value(), "-3");
    // Going through a Decimal drops the trailing zero, while an operand made from text keeps it.
    EXPECT_EQ(Operand(calculate::Decimal::fromString("12.50")).value(), "12.5");
    EXPECT_TRUE(Operand("pi").isSymbolicConstant());

    Operand typed("12");
    typed.setUserEntered(true);
    // Equality compares the text and ignores the user-entered flag, so "12" and "12.0" differ
    // although their values are the same.
    EXPECT_EQ(Operand("12"), typed);
    EXPECT_FALSE(Operand("12") == Operand("12.0"));
    EXPECT_TRUE(Operand("12").isEqualToToken(&typed));

    EXPECT_FALSE(Operand("abc").isValidExpression());
    EXPECT_TRUE(Operand("pi").isValidExpression());
    EXPECT_TRUE(Operand("1e400").isValidExpression());  // infinite as a double, still a number
    EXPECT_FALSE(Operand("NaN").isValidExpression());
    EXPECT_EQ(Operand("pi").decimalValue().text(), "3.141592653589793");
    EXPECT_EQ(Operand("euler").evaluate()->text(), "2.718281828459045");
    // Trailing letters spoil the whole number; the leading 12 is not used.
    EXPECT_TRUE(std::isnan(Operand("12abc").decimalValue().doubleValue()));
}

// Writes a reference to an archive and reads it back, giving null when decoding fails. The class
// is registered first so that the name stored in the archive can be resolved to it.
std::shared_ptr<TokenReference> roundTrip(const TokenReference& reference) {
    TokenReference::registerCodingClass();
    auto data = base::KeyedArchiver::archivedData(reference);
    auto read = base::KeyedUnarchiver::unarchivedObjectOfClass<TokenReference>(data);
    return read.ok() ? *read : nullptr;
}

TEST(TokenReference, ArchivesTheKindTheTextAndTheIdentity) {
    TokenReference operand(std::make_shared<Operand>("3.50"), 0x1F2E000000000001ull);
    auto read = roundTrip(operand);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->token()->stringValue(), "3.50");
    EXPECT_EQ(*read, operand);
    // The number shown is the top 16 bits of the id: 0x1F2E is 7982.
    EXPECT_EQ(operand.description(), "3.50 (ref #7982)");

    TokenReference subtract(std::make_shared<BinaryOperator>(BinaryOperator::Subtract), 1);
    read = roundTrip(subtract);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->token()->isEqualToToken(subtract.token().get()));

    TokenReference root(std::make_shared<FunctionOperator>(FunctionOperator::Root), 2);
    base::KeyedArchiver archiver;
    archiver.encodeObject(&root, "r");
    // Looks inside the archive, where an object's fields sit under "$values" of its entry in
    // "$top". The text has to be "sqrt", since "root" would be read back as the binary operator.
    auto fields = archiver.encodedValue().asDictionary().at("$top").asDictionary().at("r");
    EXPECT_EQ(fields.asDictionary().at("$values").asDictionary().at("tokenValue"),
              base::Value("sqrt"));
    read = roundTrip(root);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->token()->isEqualToToken(root.token().get()));

    // Written as the kind "Operand" with the text "-", which is not a number.
    TokenReference negative(std::make_shared<UnaryOperator>(UnaryOperator::Negative), 3);
    EXPECT_FALSE(roundTrip(negative));

    // With its top bit set this id is larger than a signed 64-bit integer can hold, yet all its
    // bits must come back unchanged.
    TokenReference highBit(std::make_shared<Operand>("1"), 0x8000000000000005ull);
    read = roundTrip(highBit);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->id(), 0x8000000000000005ull);
}

TEST(TokenReference, FreshIdentitiesDiffer) {
    auto token = std::make_shared<Operand>("1");
    TokenReference a(token), b(token);
    EXPECT_FALSE(a == b);
    // Equality of references rests on the id alone: the tokens here are "1" and "2", but the
    // shared id makes them equal.
    EXPECT_EQ(a, TokenReference(std::make_shared<Operand>("2"), a.id()));
}

TEST(TokenReference, MalformedArchivesGiveNoReference) {
    TokenReference::registerCodingClass();
    // Wraps the given fields in a well-formed archive, so that whatever fails afterwards is due to
    // the fields and not to the envelope.
    auto archive = [](base::Value::Dictionary values) {
        base::Value object = base::Value::dictionary(
            {{"$class", "TokenReference"}, {"$values", base::Value(std::move(values))}});
        return base::Value::dictionary({{"$archiver", "KeyedArchiver"},
                                        {"$version", 1},
                                        {"$top", base::Value::dictionary({{"root", object}})}});
    };
    const base::Value::Dictionary rows[] = {
        {{"tokenType", "Operand"}, {"tokenValue", "1"}},               // no id
        {{"tokenType", "Operand"}, {"id", 1}},                         // no value
        {{"tokenType", "Number"}, {"tokenValue", "1"}, {"id", 1}},     // unknown kind
        {{"tokenType", "Operand"}, {"tokenValue", 1}, {"id", 1}},      // not a text
        {{"tokenType", "Operand"}, {"tokenValue", "one"}, {"id", 1}},  // no token
        {{"tokenType", "Group"}, {"tokenValue", "["}, {"id", 1}},
    };
    for (const auto& values : rows) {
        auto unarchiver = base::KeyedUnarchiver::fromValue(archive(values));
        // Opening the archive succeeds for these rows; the bad fields show only when the object is
        // decoded, and then as a null pointer.
        ASSERT_TRUE(unarchiver.ok());
        EXPECT_EQ(unarchiver->decodeObjectOfClassForKey<TokenReference>("root"), nullptr);
    }
}

}  // namespace
