#pragma once
// A token with a random 64-bit identity, so that a token can travel where
// only objects go: as the value of the "tokenReference" text attribute of
// the display's texts, and through keyed archives. Two references are equal
// when their identities are, whatever their tokens.

#include <cstdint>
#include <memory>
#include <string>

#include "Token.h"
#include "base/KeyedArchiver.h"
#include "base/KeyedUnarchiver.h"

class TokenReference : public base::Coding {
  public:
    static constexpr const char* kCodingClassName = "TokenReference";

    // A fresh random identity.
    explicit TokenReference(std::shared_ptr<const Token> token);
    TokenReference(std::shared_ptr<const Token> token, uint64_t id);
    TokenReference() = delete;

    // Reads "tokenType", "tokenValue" and "id"; nullptr when a key is missing
    // or malformed or the text gives no token of its kind.
    static std::shared_ptr<TokenReference> initWithCoder(base::KeyedUnarchiver& coder);
    // Makes initWithCoder the archive's factory for kCodingClassName.
    static void registerCodingClass();

    const std::shared_ptr<const Token>& token() const { return token_; }
    uint64_t id() const { return id_; }

    // "12 (ref #7982)": the token's text and the top 16 bits of the identity.
    std::string description() const;

    bool operator==(const TokenReference& other) const { return id_ == other.id_; }

    // base::Coding:
    std::string codingClassName() const override { return kCodingClassName; }
    void encodeWithCoder(base::KeyedArchiver& coder) const override;

  private:
    std::shared_ptr<const Token> token_;
    uint64_t id_;
};
