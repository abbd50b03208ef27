/*
 * Turns vCard text into contacts in two passes: the text is unfolded into logical lines, then each
 * line is split at its first colon and handled by its property name. One open card at a time
 * gathers the properties between BEGIN and END, and END moves it to the result. A structural error
 * ends the parse without contacts, while an unreadable birthday or picture only leaves its field
 * empty.
 */
#include "contacts/CNVCardParser.h"

#include <cctype>
#include <optional>
#include <string>

#include "base/Json.h"

namespace contacts {

namespace {

std::string upper(std::string_view text) {
    std::string out(text);
    // std::toupper is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes; hence the cast.
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Continued lines start with a space or a tab; CRLF and LF both end a line.
std::vector<std::string> unfoldedLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // start may equal the size after a final newline; the search then finds nothing, the empty
    // rest is dropped and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Only the first blank is the fold mark: "TEL:12" followed by " 34" becomes "TEL:1234".
        // Further blanks belong to the value.
        if (!line.empty() && (line.front() == ' ' || line.front() == '\t') && !lines.empty())
            lines.back().append(line.substr(1));
        else if (!line.empty())
            lines.emplace_back(line);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// Splits on unescaped ';' and resolves the escapes of text values.
std::vector<std::string> components(std::string_view value) {
    // Starting with one part means the result is never empty, so callers may read parts[0]
    // unchecked. "Lima;Ana;;;" gives five parts, the last three empty.
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        // "a\;b" stays one part, "a;b". A backslash at the very end has nothing to escape and is
        // kept as it is.
        if (c == '\\' && i + 1 < value.size()) {
            char next = value[++i];
            parts.back().push_back(next == 'n' || next == 'N' ? '\n' : next);
        } else if (c == ';') {
            parts.emplace_back();
        } else {
            parts.back().push_back(c);
        }
    }
    return parts;
}

// Takes digits only, no sign or blank. There is no overflow check: callers pass at most four
// digits.
std::optional<int64_t> number(std::string_view digits) {
    if (digits.empty())
        return std::nullopt;
    int64_t n = 0;
    for (char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// 1990-04-12, 19900412, --04-12, --0412; a time after 'T' is ignored.
std::optional<base::DateComponents> birthday(std::string_view value) {
    value = value.substr(0, value.find('T'));
    std::string digits;
    bool yearless = value.starts_with("--");
    if (yearless)
        value.remove_prefix(2);
    for (char c : value) {
        if (c != '-')
            digits.push_back(c);
    }
    std::optional<int64_t> year, month, day;
    // "--04-12" has become "0412" here, so month 4 and day 12; "1990-04-12" has become "19900412".
    // Any other length leaves month and day unset and is refused below.
    if (yearless && digits.size() == 4) {
        month = number(std::string_view(digits).substr(0, 2));
        day = number(std::string_view(digits).substr(2, 2));
    } else if (!yearless && digits.size() == 8) {
        year = number(std::string_view(digits).substr(0, 4));
        month = number(std::string_view(digits).substr(4, 2));
        day = number(std::string_view(digits).substr(6, 2));
        // Without this check a year such as "19x0" would pass as a birthday without a year.
        if (!year)
            return std::nullopt;
    }
    if (!month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31)
        return std::nullopt;
    base::DateComponents components;
    components.setYear(year);
    components.setMonth(month);
    components.setDay(day);
    return components;
}

std::vector<uint8_t> photo(std::string_view value) {
    // "data:image/png;base64,AAAA" leaves "AAAA"; a value without the "data:" start is taken as
    // base64 whole.
    if (auto comma = value.find(','); value.starts_with("data:") && comma != std::string_view::npos)
        value.remove_prefix(comma + 1);
    auto data = base::base64Decode(value);
    if (!data)
        return {};
    return std::vector<uint8_t>(data->begin(), data->end());
}

// The number counts unfolded, non-empty lines from 1, so folds and blank lines make it smaller
// than the line number in an editor.
base::Error corrupt(size_t line, const std::string& why) {
    return base::Error::withDescription(kCNErrorDomain, CNErrorCodeCorruptCard,
                                        "vCard line " + std::to_string(line) + ": " + why);
}

}  // namespace

base::Result<std::vector<CNContact>> CNVCardParser::parse(std::string_view text) {
    std::vector<CNContact> contacts;
    std::optional<CNContact> card;
    auto lines = unfoldedLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        size_t colon = line.find(':');
        // This comes before the test for an open card, so lines outside any card need a colon too.
        if (colon == std::string::npos)
            return corrupt(i + 1, "no colon");
        std::string_view head = std::string_view(line).substr(0, colon);
        std::string_view value = std::string_view(line).substr(colon + 1);
        // A group prefix ("item1.TEL") names no other property.
        std::string_view nameAndParams = head.substr(0, head.find(';'));
        // "item1.TEL;TYPE=home" was cut to "item1.TEL" and now becomes "TEL". Cutting the
        // parameters first keeps a dot inside them from being taken for the group's.
        if (auto dot = nameAndParams.find('.'); dot != std::string_view::npos)
            nameAndParams.remove_prefix(dot + 1);
        std::string name = upper(nameAndParams);
        if (name == "BEGIN" && upper(value) == "VCARD") {
            if (card)
                return corrupt(i + 1, "card inside a card");
            card.emplace();
            continue;
        }
        if (!card)
            continue;
        if (name == "END" && upper(value) == "VCARD") {
            // A moved-from optional still holds a value; without the reset the next BEGIN would be
            // refused as a card inside a card.
            contacts.push_back(std::move(*card));
            card.reset();
        } else if (name == "N") {
            auto parts = components(value);
            card->familyName = parts[0];
            card->givenName = parts.size() > 1 ? parts[1] : "";
        } else if (name == "UID") {
            card->identifier = std::string(value);
        } else if (name == "BDAY") {
            card->birthday = birthday(value);
        } else if (name == "PHOTO") {
            card->imageData = photo(value);
        } else if (name == "TEL") {
            // Only the first colon splits the line, so "TEL;VALUE=uri:tel:+123" arrives here as
            // "tel:+123" and is stored as "+123".
            std::string number(value.starts_with("tel:") ? value.substr(4) : value);
            if (!number.empty())
                card->phoneNumbers.push_back(std::move(number));
        }
    }
    if (card)
        return corrupt(lines.size(), "card without END");
    return contacts;
}

}  // namespace contacts
