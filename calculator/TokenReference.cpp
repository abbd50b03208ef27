/*
 * Pairs a token with its identity, and archives the pair as kind, text and id. Decoding goes back
 * through tokenFromString, so the token is built anew while the identity is the archived one.
 */
#include "TokenReference.h"

#include <cstdlib>
#include <utility>

#include "base/Assert.h"

namespace {

uint64_t randomIdentity() {
    // Each draw gives 32 bits; held in 64-bit variables, so the shift by 32 keeps the high half.
    uint64_t low = arc4random();
    uint64_t high = arc4random();
    return low | (high << 32);
}

}  // namespace

TokenReference::TokenReference(std::shared_ptr<const Token> token)
    : TokenReference(std::move(token), randomIdentity()) {}

TokenReference::TokenReference(std::shared_ptr<const Token> token, uint64_t id)
    : token_(std::move(token)), id_(id) {
    BASE_ASSERT(token_ != nullptr);
}

std::shared_ptr<TokenReference> TokenReference::initWithCoder(base::KeyedUnarchiver& coder) {
    auto typeText = coder.decodeStringForKey("tokenType");
    auto value = coder.decodeStringForKey("tokenValue");
    auto id = coder.decodeValueForKey("id");
    // The test for id comes before getInt64(), which would otherwise be called on an absent value.
    if (!typeText || !value || !id || !id->getInt64())
        return nullptr;
    auto type = tokenTypeFromRawValue(*typeText);
    if (!type)
        return nullptr;
    auto token = tokenFromString(*value, *type);
    if (!token)
        return nullptr;
    return std::make_shared<TokenReference>(std::move(token),
                                            static_cast<uint64_t>(*id->getInt64()));
}

void TokenReference::registerCodingClass() {
    base::KeyedUnarchiver::registerClass<TokenReference>(kCodingClassName);
}

std::string TokenReference::description() const {
    return token_->description() + " (ref #" + std::to_string(id_ >> 48) + ")";
}

void TokenReference::encodeWithCoder(base::KeyedArchiver& coder) const {
    coder.encodeString(rawValue(token_->tokenType()), "tokenType");
    coder.encodeString(token_->stringValue(), "tokenValue");
    // Stored as signed: an identity with the top bit set is archived as a negative number, and the
    // cast in initWithCoder restores it.
    coder.encodeInt64(static_cast<int64_t>(id_), "id");
}
