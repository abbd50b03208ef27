/*
 * Builds conditions on an asset's attributes, evaluates them and writes them as text for logs. One
 * tagged object serves all forms: the kind decides whether key, text, number or operands count. A
 * conjunction passes the whole attribute dictionary on to its operands, while the other kinds look
 * up their one key. Evaluation and formatting switch over the same kinds, so a new kind needs a
 * branch in both.
 */
#include "health/PVParcelisPredicate.h"

#include <optional>
#include <utility>

#include "base/Collation.h"
#include "health/PVParcelisAsset.h"

namespace health {

namespace {

bool beginsWith(const std::string& text, const std::string& prefix) {
    // Anchored ties the match to the start of the text; the other options let "en" match "EN-us"
    // and "Én".
    constexpr auto options = base::CompareOptions::Anchored |
                             base::CompareOptions::CaseInsensitive |
                             base::CompareOptions::DiacriticInsensitive;
    return base::rangeOfString(text, prefix, options).found();
}

}  // namespace

PVParcelisPredicate PVParcelisPredicate::anyBeginsWithOrAbsent(std::string key,
                                                               std::string prefix) {
    return PVParcelisPredicate(Kind::AnyBeginsWithOrAbsent, std::move(key), std::move(prefix), 0);
}

PVParcelisPredicate PVParcelisPredicate::equalsNumberOrText(std::string key, int64_t number) {
    return PVParcelisPredicate(Kind::EqualsNumberOrText, std::move(key), {}, number);
}

PVParcelisPredicate PVParcelisPredicate::atMost(std::string key, int64_t number) {
    return PVParcelisPredicate(Kind::AtMost, std::move(key), {}, number);
}

PVParcelisPredicate PVParcelisPredicate::conjunction(std::vector<PVParcelisPredicate> predicates) {
    PVParcelisPredicate predicate(Kind::And, {}, {}, 0);
    predicate.operands_ = std::move(predicates);
    return predicate;
}

bool PVParcelisPredicate::evaluateWithAttributes(const base::Value& attributes) const {
    // A conjunction has an empty key, so no lookup is made for it.
    const base::Value* value = kind_ == Kind::And ? nullptr : attributes.find(key_);
    switch (kind_) {
        case Kind::AnyBeginsWithOrAbsent: {
            // Null counts as absent and passes. An empty list is present, so it falls through the
            // loop and fails.
            if (!value || value->isNull())
                return true;
            // A single text is treated like a list of one.
            if (const std::string* text = value->getString())
                return beginsWith(*text, text_);
            for (const auto& element : value->asArray())
                if (const std::string* text = element.getString(); text && beginsWith(*text, text_))
                    return true;
            return false;
        }
        case Kind::EqualsNumberOrText:
            if (!value)
                return false;
            // A real number matches by value, so 3.0 equals 3; text must be the exact decimal
            // form, so "3" matches and "03" does not.
            if (value->isNumber())
                return value->isInteger() ? value->asInt64() == number_
                                          : value->asDouble() == static_cast<double>(number_);
            return value->isString() && value->asString() == std::to_string(number_);
        case Kind::AtMost: {
            // A missing attribute, or one that does not read as an integer, fails the condition.
            auto number = value ? PVParcelisIntegerAttribute(*value) : std::nullopt;
            return number && *number <= number_;
        }
        case Kind::And:
            // A conjunction without operands is true.
            for (const auto& operand : operands_)
                if (!operand.evaluateWithAttributes(attributes))
                    return false;
            return true;
    }
    return false;
}

std::string PVParcelisPredicate::predicateFormat() const {
    switch (kind_) {
        case Kind::AnyBeginsWithOrAbsent:
            return "ANY " + key_ + " BEGINSWITH[cd] \"" + text_ + "\" OR " + key_ + " == nil";
        case Kind::EqualsNumberOrText:
            return key_ + " == " + std::to_string(number_) + " OR " + key_ + " == \"" +
                   std::to_string(number_) + "\"";
        case Kind::AtMost:
            return key_ + " <= " + std::to_string(number_);
        case Kind::And: {
            std::string text;
            // Two operands give "(a <= 1) AND (b <= 2)"; none give an empty text.
            for (const auto& operand : operands_)
                text += (text.empty() ? "(" : " AND (") + operand.predicateFormat() + ")";
            return text;
        }
    }
    return {};
}

}  // namespace health
