/*
 * Picks the text by the token's dynamic type: binary operators and operands have their own
 * branches, and other tokens give their own string. An operand that is not a constant goes through
 * the shared formatter, which is set up again for each text because its settings outlast the call.
 * The sign is corrected last, from the operand's stored text. The finished text is then tagged
 * with the reference it came from.
 */
#include "DisplayStringForToken.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "AttributedStringExtensions.h"
#include "BinaryOperator.h"
#include "CalculatorModel.h"
#include "Operand.h"
#include "base/Locale.h"
#include "base/Utf16.h"

namespace {

constexpr int64_t kDefaultDigitBudget = 38;

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The user's locale with Latin digits, whatever its region writes.
base::Locale latinDigitLocale() {
    // Only the numbering system is replaced; the other parts of the user's locale are kept.
    auto components = base::Locale::componentsFromIdentifier(base::Locale::current().identifier());
    components["numbers"] = "latn";
    return base::Locale(base::Locale::identifierFromComponents(components));
}

std::string operandText(const Operand& operand,
                        const std::optional<ExpressionDisplayFormatOptions>& o) {
    const std::string& t = operand.value();
    // The constants are matched by name and return before the formatter is touched.
    if (t == "pi")
        return "\u03C0";
    if (t == "euler")
        return "e";
    calculate::Decimal d = operand.decimalValue();
    CalculatorNumberFormatter& formatter = sharedCalculatorNumberFormatter();

    formatter.setMaximumFractionDigits(static_cast<int>(
        o && o->maxDisplayedDigits ? *o->maxDisplayedDigits - 1 : kDefaultDigitBudget));

    int k = 0;
    bool force = o && o->forceDecimalString.value_or(false);
    // Only an explicit false drops the typed fraction digits; a missing option, or no options at
    // all, keeps them.
    if (o && o->matchOperandFractionDigits && !*o->matchOperandFractionDigits) {
        k = force ? 1 : 0;
    } else {
        int base = (force || operand.isDecimalNumber()) ? 1 : 0;
        int typed = 0;
        // A typed 1.50 splits into two pieces, the second two characters long, so k becomes 2 and
        // the final zero stays visible.
        auto pieces = base::componentsSeparatedByString(t, kDefaultDecimalSeparator);
        if (pieces.size() == 2)
            typed = static_cast<int>(pieces[1].size());
        k = std::max(typed, base);
    }
    // This is a wish, not a promise: stringFromNumber lowers it to what the integer part leaves.
    // With a budget of 2, 1.50 has room for one fraction digit and shows 1.5.
    formatter.setMinimumFractionDigits(k);
    // A number still being typed, such as "12.", keeps its separator although no fraction digit
    // follows.
    formatter.setAlwaysShowsDecimalSeparator(!t.empty() && t.back() == kDefaultDecimalSeparator[0]);
    formatter.setNumberStyle(base::NumberFormatter::Style::Decimal);
    formatter.setLocale(latinDigitLocale());

    double value = d.doubleValue();
    if (std::isnormal(value)) {
        formatter.setAllowScientific(o && o->allowScientificNotation ? *o->allowScientificNotation
                                                                     : true);
        formatter.setMaximumDigitCount(o && o->maxDisplayedDigits ? *o->maxDisplayedDigits
                                                                  : kDefaultDigitBudget);
    }
    std::string s = formatter.stringFromNumber(d).value_or("");
    // An error has no sign, though ± turns the text "NaN" into "-NaN".
    if (d.isNaN())
        return s;

    // The sign follows the text: "-0" shows a minus, and never an ASCII hyphen.
    bool negativeText = startsWith(t, "-");
    // The stored text uses an ASCII hyphen and the formatted one U+2212, hence two different
    // prefixes. That minus is one UTF-16 unit, though three bytes in UTF-8, so it is cut off by a
    // UTF-16 index.
    bool negativeString = startsWith(s, kFormatterMinusSign);
    if (negativeText && !negativeString)
        s = kFormatterMinusSign + s;
    else if (!negativeText && negativeString)
        s = base::substringFromIndex(s, 1);
    return s;
}

}  // namespace

CalculatorNumberFormatter& sharedCalculatorNumberFormatter() {
    // Never deleted, so the reference stays valid until the process ends, even while other statics
    // are destroyed.
    static CalculatorNumberFormatter* formatter =
        new CalculatorNumberFormatter(kDefaultDigitBudget);
    return *formatter;
}

base::AttributedString displayStringForToken(
    const std::shared_ptr<TokenReference>& reference,
    const std::optional<ExpressionDisplayFormatOptions>& options) {
    // Neither the reference nor its token may be null, as both are dereferenced unchecked.
    const Token& token = *reference->token();
    std::string text;
    if (auto* op = dynamic_cast<const BinaryOperator*>(&token)) {
        switch (op->value()) {
            case BinaryOperator::Subtract:
                text = "\u2212";
                break;
            case BinaryOperator::Multiply:
                text = "\u00D7";
                break;
            case BinaryOperator::Divide:
                text = "\u00F7";
                break;
            default:
                text = op->stringValue();
                break;
        }
    } else if (auto* operand = dynamic_cast<const Operand*>(&token)) {
        text = operandText(*operand, options);
    } else {
        text = token.stringValue();
    }
    base::AttributedString result(text);
    // The attribute spans the whole text, so each character of it leads back to the token.
    setAttributeForWholeString(result, TokenReferenceAttribute, base::AttributeValue(reference));
    return result;
}
