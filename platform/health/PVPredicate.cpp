/*
 * Builds trees of conditions on health objects and answers them in two ways: evaluate walks the
 * tree against values a reader supplies, and compile turns it into SQL text with a list of values
 * to bind. Both ways should be changed together, since the same predicate may be used in memory
 * and in the store. Metadata and devices are stored as encoded blobs, so the SQL calls two
 * functions that this code registers with SQLite. Trees come from the factory methods or from a
 * format string, and activity summaries are compared through a day number computed at the end.
 */
#include "health/PVPredicate.h"

#include <sqlite3.h>

#include <cmath>
#include <compare>
#include <cstring>
#include <sstream>

#include "base/Assert.h"
#include "base/Calendar.h"
#include "base/ValueCoding/BinaryValue.h"
#include "health/PVActivitySummary.h"
#include "health/PVCategorySample.h"
#include "health/PVObject.h"
#include "health/PVSample.h"
#include "health/StorePredicate.h"

namespace health {

// The kind decides which fields count: a comparison uses keyPath, op and values, a workout
// condition uses one value, and And, Or and Not use children. Copies of a predicate share the
// node, so it must not change once a factory has wrapped it.
struct PVPredicate::Node {
    Kind kind = Kind::True;
    std::string keyPath;
    PVPredicateOperator op = PVPredicateOperator::EqualTo;
    std::vector<PVPredicateValue> values;
    std::vector<PVPredicate> children;
};

namespace {

std::shared_ptr<PVPredicate::Node> makeNode(PVPredicate::Kind kind) {
    auto node = std::make_shared<PVPredicate::Node>();
    node->kind = kind;
    return node;
}

// The metadata key of "metadata.<key>", or nullopt for another key path.
std::optional<std::string> metadataKey(const std::string& keyPath) {
    // The dot belongs to the prefix, and a bare "metadata." with no key after it is not accepted.
    const std::string prefix = std::string(PVPredicateKeyPathMetadata) + ".";
    if (keyPath.size() > prefix.size() && keyPath.compare(0, prefix.size(), prefix) == 0)
        return keyPath.substr(prefix.size());
    return std::nullopt;
}

base::Calendar gregorianUTC() {
    base::Calendar calendar(base::Calendar::kGregorian);
    // A fixed zone makes day numbers independent of the device's time zone.
    calendar.setTimeZone(base::TimeZone::gmt());
    return calendar;
}

// ---- In-memory comparison ------------------------------------------------

// Values reduced to what compares: numbers (dates, bools and days too), texts,
// identifiers and devices.
using Canonical = std::variant<std::monostate, double, std::string, base::UUID, PVDevice>;

// Brings both sides of a comparison to a common type, so that true equals 1 and a date can be set
// against seconds. A source becomes its bundle identifier, the form evaluateWithObject reads.
// Integers become doubles, which are exact up to 2^53.
Canonical canonical(const PVPredicateValue& value) {
    return std::visit(
        [](const auto& v) -> Canonical {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return std::monostate{};
            else if constexpr (std::is_same_v<T, bool>)
                return v ? 1.0 : 0.0;
            else if constexpr (std::is_same_v<T, int64_t>)
                return static_cast<double>(v);
            else if constexpr (std::is_same_v<T, double>)
                return v;
            else if constexpr (std::is_same_v<T, std::string>)
                return v;
            else if constexpr (std::is_same_v<T, base::Date>)
                return v.timeIntervalSinceReferenceDate();
            else if constexpr (std::is_same_v<T, base::UUID>)
                return v;
            else if constexpr (std::is_same_v<T, base::DateComponents>) {
                // Components that name no full day count as nil.
                if (auto day = PVActivitySummaryDayIndex(v))
                    return static_cast<double>(*day);
                return std::monostate{};
            } else if constexpr (std::is_same_v<T, PVSource>)
                return v.bundleIdentifier();
            else
                return v;
        },
        value);
}

std::partial_ordering order(const Canonical& a, const Canonical& b) {
    // Different types have no order: the text "1" against the number 1 is unordered, and so is nil
    // against a value. Unordered makes ==, < and > false and != true.
    if (a.index() != b.index())
        return std::partial_ordering::unordered;
    if (const auto* x = std::get_if<double>(&a))
        return *x <=> std::get<double>(b);
    if (const auto* x = std::get_if<std::string>(&a))
        return *x <=> std::get<std::string>(b);
    // Identifiers, like devices below, know only equality; two different ones are unordered, so <
    // and > are both false.
    if (const auto* x = std::get_if<base::UUID>(&a))
        return *x == std::get<base::UUID>(b) ? std::partial_ordering::equivalent
                                             : std::partial_ordering::unordered;
    if (const auto* x = std::get_if<PVDevice>(&a))
        return *x == std::get<PVDevice>(b) ? std::partial_ordering::equivalent
                                           : std::partial_ordering::unordered;
    return std::partial_ordering::equivalent;  // both nil
}

// A missing left side is treated as nil. It therefore equals nil, differs from 5, and is neither
// below nor above 5.
bool compareValues(const std::optional<PVPredicateValue>& left,
                   PVPredicateOperator op,
                   const PVPredicateValue& right) {
    const Canonical a = left ? canonical(*left) : Canonical{};
    const Canonical b = canonical(right);
    const bool aNil = std::holds_alternative<std::monostate>(a);
    const bool bNil = std::holds_alternative<std::monostate>(b);
    const auto o = order(a, b);
    switch (op) {
        case PVPredicateOperator::EqualTo:
            return o == 0;
        case PVPredicateOperator::NotEqualTo:
            return o != 0;
        default:
            break;
    }
    // Must follow the equality cases, where nil is a proper operand. Two nils are equivalent in
    // order(), so without this test <= and >= would hold for them.
    if (aNil || bNil)
        return false;
    switch (op) {
        case PVPredicateOperator::LessThan:
            return o < 0;
        case PVPredicateOperator::LessThanOrEqualTo:
            return o <= 0;
        case PVPredicateOperator::GreaterThan:
            return o > 0;
        case PVPredicateOperator::GreaterThanOrEqualTo:
            return o >= 0;
        // In does not get an answer here; evaluate breaks it up into EqualTo comparisons first.
        default:
            return false;
    }
}

// A null value is reported as missing, so a key that holds null and a key that is absent compare
// alike.
std::optional<PVPredicateValue> fromValue(const base::Value& value) {
    switch (value.type()) {
        case base::Value::Type::Null:
            return std::nullopt;
        case base::Value::Type::Bool:
            return PVPredicateValue(value.asBool());
        case base::Value::Type::Integer:
            return PVPredicateValue(value.asInt64());
        case base::Value::Type::Real:
            return PVPredicateValue(value.asDouble());
        case base::Value::Type::String:
            return PVPredicateValue(value.asString());
        case base::Value::Type::Date:
            return PVPredicateValue(value.asDate());
        default:
            return std::nullopt;  // data, arrays and dictionaries compare with nothing
    }
}

// ---- SQL -----------------------------------------------------------------

void addBound(CompiledStorePredicate& out, const PVPredicateValue& value) {
    // Binds each type in the form the SQL side has it: bools as 0 or 1, dates as seconds since the
    // reference date, a source as its bundle identifier. Values are matched to the "?" marks by
    // position, so callers must add them in the order of the text.
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                BASE_ASSERT(!"nil is never bound");
            else if constexpr (std::is_same_v<T, bool>)
                out.values.emplace_back(int64_t(v ? 1 : 0));
            else if constexpr (std::is_same_v<T, int64_t>)
                out.values.emplace_back(v);
            else if constexpr (std::is_same_v<T, double>)
                out.values.emplace_back(v);
            else if constexpr (std::is_same_v<T, std::string>)
                out.values.emplace_back(v);
            else if constexpr (std::is_same_v<T, base::Date>)
                out.values.emplace_back(v.timeIntervalSinceReferenceDate());
            else if constexpr (std::is_same_v<T, base::UUID>)
                out.values.emplace_back(v);
            else if constexpr (std::is_same_v<T, base::DateComponents>) {
                auto day = PVActivitySummaryDayIndex(v);
                // Callers must pass components that name a full day, since a day number is what
                // the column is compared with.
                BASE_ASSERT(day.has_value());
                out.values.emplace_back(*day);
            } else if constexpr (std::is_same_v<T, PVSource>)
                out.values.emplace_back(v.bundleIdentifier());
            else
                BASE_ASSERT(!"a device compares only through the device key path");
        },
        value);
}

base::Value optionalText(const std::optional<std::string>& text) {
    return text ? base::Value(*text) : base::Value();
}

// A device as the store encodes it, for pv_device_matches.
std::vector<uint8_t> encodedDevice(const PVDevice& device) {
    // Every property is set, with null for a missing one, so that deviceMatchesFunction can also
    // demand that a property be absent.
    base::Value value = base::Value::dictionary();
    value.set("name", optionalText(device.name()));
    value.set("manufacturer", optionalText(device.manufacturer()));
    value.set("model", optionalText(device.model()));
    value.set("hardware", optionalText(device.hardwareVersion()));
    value.set("firmware", optionalText(device.firmwareVersion()));
    value.set("software", optionalText(device.softwareVersion()));
    value.set("localIdentifier", optionalText(device.localIdentifier()));
    value.set("UDIDeviceIdentifier", optionalText(device.UDIDeviceIdentifier()));
    auto encoded = base::encodeBinaryValue(value);
    BASE_ASSERT(encoded.ok());
    return *encoded;
}

// compileComparison asks only for the four ordering operators; it writes equality, inequality and
// IN itself.
const char* sqlOperator(PVPredicateOperator op) {
    switch (op) {
        case PVPredicateOperator::LessThan:
            return "<";
        case PVPredicateOperator::LessThanOrEqualTo:
            return "<=";
        case PVPredicateOperator::GreaterThan:
            return ">";
        case PVPredicateOperator::GreaterThanOrEqualTo:
            return ">=";
        case PVPredicateOperator::EqualTo:
            return "=";
        case PVPredicateOperator::NotEqualTo:
            return "!=";
        case PVPredicateOperator::In:
            return "IN";
    }
    return "=";
}

std::string joined(const std::vector<std::string>& parts, const char* separator) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i)
        text += (i ? separator : "") + parts[i];
    return text;
}

void compileInto(const PVPredicate& predicate,
                 PVPredicate::Table table,
                 CompiledStorePredicate& out,
                 std::string& sql);

// Compiles a comparison; every term answers 0 or 1, never NULL, so NOT keeps
// the meaning it has in memory (a missing value is not equal to anything).
void compileComparison(const PVPredicate& predicate,
                       PVPredicate::Table table,
                       CompiledStorePredicate& out,
                       std::string& sql) {
    const std::string& keyPath = predicate.keyPath();
    const PVPredicateOperator op = predicate.operatorType();
    const auto& values = predicate.values();
    const bool isIn = op == PVPredicateOperator::In;
    // Everything but IN has exactly one value, which is read with front() further down.
    BASE_ASSERT(isIn || values.size() == 1);

    // Devices are compared property by property through a function and have no order, so only ==,
    // != and IN are accepted.
    if (table == PVPredicate::Table::Objects && keyPath == PVPredicateKeyPathDevice) {
        BASE_ASSERT(op == PVPredicateOperator::EqualTo || op == PVPredicateOperator::NotEqualTo ||
                    isIn);
        std::vector<std::string> terms;
        for (const auto& value : values) {
            if (std::holds_alternative<std::monostate>(value)) {
                // A nil device takes no "?", so nothing is bound for it.
                terms.push_back("o.device IS NULL");
                continue;
            }
            const auto* device = std::get_if<PVDevice>(&value);
            BASE_ASSERT(device != nullptr);
            terms.push_back("pv_device_matches(o.device, ?)");
            out.values.emplace_back(encodedDevice(*device));
        }
        // "!= device" becomes "NOT (pv_device_matches(o.device, ?))". For a row without a device
        // the function gives 0, so the row counts as different. An empty IN list gives "0".
        std::string any = terms.empty() ? "0" : "(" + joined(terms, " OR ") + ")";
        sql += op == PVPredicateOperator::NotEqualTo ? "NOT " + any : any;
        return;
    }

    std::string column;
    // Columns that may hold NULL need terms that stay 0 or 1; the others keep
    // plain comparisons, which the store's indexes serve.
    bool nullable = false;
    if (table == PVPredicate::Table::ActivitySummaries) {
        BASE_ASSERT(keyPath == PVPredicateKeyPathDateComponents);
        column = "a.day_index";
    } else if (auto key = metadataKey(keyPath)) {
        // The key is bound now because its mark comes first in the text: "metadata.x" == 5 becomes
        // "pv_metadata_value(o.metadata, ?) IS ?" with the values "x" and 5.
        column = "pv_metadata_value(o.metadata, ?)";
        out.values.emplace_back(*key);
        nullable = true;
    } else if (keyPath == PVPredicateKeyPathUUID) {
        column = "o.uuid";
    } else if (keyPath == PVPredicateKeyPathStartDate) {
        column = "o.start_date";
    } else if (keyPath == PVPredicateKeyPathEndDate) {
        column = "o.end_date";
    } else if (keyPath == PVPredicateKeyPathCreationDate) {
        column = "o.creation_date";
    } else if (keyPath == PVPredicateKeyPathSource) {
        column = "s.bundle_id";
    } else if (keyPath == PVPredicateKeyPathCategoryValue) {
        column = "o.category_value";
        // Objects that are not category samples have no such value, as the in-memory reader also
        // reports.
        nullable = true;
    } else {
        BASE_ASSERT(!"a key path the store keeps no column for");
    }

    if (isIn) {
        std::vector<std::string> marks;
        bool nil = false;
        for (const auto& value : values) {
            // "x IN (NULL)" is never true in SQL, so nil gets no mark in the list.
            if (std::holds_alternative<std::monostate>(value)) {
                nil = true;
                continue;
            }
            marks.push_back("?");
            addBound(out, value);
        }
        std::string term = column + " IN (" + joined(marks, ", ") + ")";
        // Nothing is in an empty list, so the term is a plain "0".
        if (marks.empty())
            term = "0";
        else if (nullable)
            term = "IFNULL(" + term + ", 0)";
        if (nil)
            term = "(" + term + " OR " + column + " IS NULL)";
        sql += term;
        return;
    }
    const PVPredicateValue& value = values.front();
    if (op == PVPredicateOperator::EqualTo || op == PVPredicateOperator::NotEqualTo) {
        // IS / IS NOT treat a missing value as a value of its own, as in memory.
        const bool nil = std::holds_alternative<std::monostate>(value);
        if (!nullable && !nil) {
            sql += column + (op == PVPredicateOperator::EqualTo ? " = ?" : " != ?");
            addBound(out, value);
            return;
        }
        // With no category value stored, "IS 3" gives 0 and "IS NOT 3" gives 1, whereas "=" and
        // "!=" would both give NULL and the row would drop out either way.
        sql += column + (op == PVPredicateOperator::EqualTo ? " IS " : " IS NOT ");
        if (nil) {
            sql += "NULL";
        } else {
            sql += "?";
            addBound(out, value);
        }
        return;
    }
    if (std::holds_alternative<std::monostate>(value)) {
        sql += "0";  // nothing orders against nil
        return;
    }
    // For a nullable column this gives, for example, "IFNULL(o.category_value >= ?, 0)", so a
    // missing value fails the comparison and a NOT around it holds.
    const std::string term = column + " " + sqlOperator(op) + " ?";
    sql += nullable ? "IFNULL(" + term + ", 0)" : term;
    addBound(out, value);
}

// Appends to one text from left to right, so each leaf adds its values after those of the leaves
// before it. compileComparison handles the leaves that name a key path.
void compileInto(const PVPredicate& predicate,
                 PVPredicate::Table table,
                 CompiledStorePredicate& out,
                 std::string& sql) {
    using Kind = PVPredicate::Kind;
    switch (predicate.kind()) {
        case Kind::True:
            sql += "1";
            return;
        case Kind::False:
            sql += "0";
            return;
        case Kind::And:
        case Kind::Or: {
            const auto& children = predicate.subpredicates();
            // An empty And is true and an empty Or is false, as in evaluate; an empty pair of
            // parentheses would not be valid SQL.
            if (children.empty()) {
                sql += predicate.kind() == Kind::And ? "1" : "0";
                return;
            }
            // The parentheses keep the tree's grouping, since AND binds tighter than OR in SQL.
            sql += "(";
            for (size_t i = 0; i < children.size(); ++i) {
                if (i)
                    sql += predicate.kind() == Kind::And ? " AND " : " OR ";
                compileInto(children[i], table, out, sql);
            }
            sql += ")";
            return;
        }
        case Kind::Not:
            sql += "NOT (";
            compileInto(predicate.subpredicates().front(), table, out, sql);
            sql += ")";
            return;
        case Kind::Comparison:
            compileComparison(predicate, table, out, sql);
            return;
        // The workout is given by its UUID while the link table holds row ids, so the subquery
        // goes through the workout's own row in objects.
        case Kind::WorkoutObjects:
            BASE_ASSERT(table == PVPredicate::Table::Objects);
            sql +=
                "o.data_id IN (SELECT ws.sample_id FROM workout_samples ws JOIN objects w ON "
                "w.data_id = ws.workout_id WHERE w.uuid = ?)";
            addBound(out, predicate.values().front());
            return;
        // The product type may be NULL, for which LIKE gives NULL; IFNULL turns that into 0.
        case Kind::FromMakerWatches:
            BASE_ASSERT(table == PVPredicate::Table::Objects);
            sql += "(s.kind = 2 OR IFNULL(o.product_type LIKE 'Watch%', 0))";
            return;
    }
}

// ---- Formats -------------------------------------------------------------

struct FormatParser {
    // Both are references, so the parser must not outlive the call that made it. It descends from
    // disjunction to conjunction to term and knows neither parentheses nor NOT.
    const std::string& text;
    const std::vector<PVPredicateValue>& arguments;
    size_t position = 0;
    size_t argument = 0;

    void skipSpaces() {
        while (position < text.size() && std::isspace(static_cast<unsigned char>(text[position])))
            ++position;
    }
    // Skips spaces and consumes the token only if it matches; after a failure the caller can try
    // another token at the same place.
    bool take(const char* token) {
        skipSpaces();
        const size_t length = std::strlen(token);
        // The position never passes the end of the text, so compare cannot throw; at the end it
        // simply finds no match.
        if (text.compare(position, length, token) != 0)
            return false;
        // Words end at a non-letter.
        if (std::isalpha(static_cast<unsigned char>(token[0])) && position + length < text.size() &&
            std::isalnum(static_cast<unsigned char>(text[position + length])))
            return false;
        position += length;
        return true;
    }
    // Arguments are used strictly from left to right, one for each "%K" and one for each "%@".
    const PVPredicateValue& nextArgument() {
        BASE_ASSERT(argument < arguments.size());
        return arguments[argument++];
    }

    PVPredicate term() {
        BASE_ASSERT(take("%K"));
        const auto* keyPath = std::get_if<std::string>(&nextArgument());
        BASE_ASSERT(keyPath != nullptr);
        PVPredicateOperator op;
        // Longer operators are tried before "<", ">" and "=". Taking "<" from "<=" would leave "="
        // where a value is expected.
        if (take("<=") || take("=<"))
            op = PVPredicateOperator::LessThanOrEqualTo;
        else if (take(">=") || take("=>"))
            op = PVPredicateOperator::GreaterThanOrEqualTo;
        else if (take("!=") || take("<>"))
            op = PVPredicateOperator::NotEqualTo;
        else if (take("=="))
            op = PVPredicateOperator::EqualTo;
        else if (take("<"))
            op = PVPredicateOperator::LessThan;
        else if (take(">"))
            op = PVPredicateOperator::GreaterThan;
        else if (take("="))
            op = PVPredicateOperator::EqualTo;
        else
            BASE_ASSERT(!"an operator the format does not know");
        // The literal nil stands in the format itself and uses up no argument.
        if (take("nil") || take("NULL"))
            return PVPredicate::comparison(*keyPath, op, std::monostate{});
        BASE_ASSERT(take("%@"));
        return PVPredicate::comparison(*keyPath, op, nextArgument());
    }
    PVPredicate conjunction() {
        std::vector<PVPredicate> terms{term()};
        while (take("&&") || take("AND"))
            terms.push_back(term());
        // A single term is returned as it is, so "%K == %@" yields a bare comparison and not an
        // And with one child.
        return terms.size() == 1 ? terms.front()
                                 : PVPredicate::andPredicateWithSubpredicates(std::move(terms));
    }
    // The outermost level, so OR binds loosest: "a && b || c" becomes Or(And(a, b), c).
    PVPredicate disjunction() {
        std::vector<PVPredicate> terms{conjunction()};
        while (take("||") || take("OR"))
            terms.push_back(conjunction());
        return terms.size() == 1 ? terms.front()
                                 : PVPredicate::orPredicateWithSubpredicates(std::move(terms));
    }
};

std::string describeValue(const PVPredicateValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return "nil";
            else if constexpr (std::is_same_v<T, bool>)
                return v ? "YES" : "NO";
            else if constexpr (std::is_same_v<T, int64_t>)
                return std::to_string(v);
            else if constexpr (std::is_same_v<T, double>) {
                // A stream prints six significant digits by default, so 1234567.5 appears as
                // 1.23457e+06. The text is a description and does not carry the exact value.
                std::ostringstream out;
                out << v;
                return out.str();
            } else if constexpr (std::is_same_v<T, std::string>)
                return "\"" + v + "\"";
            else if constexpr (std::is_same_v<T, base::Date>)
                return v.iso8601();
            else if constexpr (std::is_same_v<T, base::UUID>)
                return v.uuidString();
            else if constexpr (std::is_same_v<T, base::DateComponents>) {
                auto day = PVActivitySummaryDayIndex(v);
                return day ? "day " + std::to_string(*day) : "no day";
            } else if constexpr (std::is_same_v<T, PVSource>)
                return v.bundleIdentifier();
            else
                return v.description();
        },
        value);
}

// ---- SQL functions -------------------------------------------------------

base::Value decodedBlob(sqlite3_value* value) {
    // A NULL column, an empty blob and bytes that do not decode all end as a null value, which
    // both SQL functions treat as having nothing to compare.
    if (sqlite3_value_type(value) != SQLITE_BLOB)
        return base::Value();
    const auto* bytes = static_cast<const uint8_t*>(sqlite3_value_blob(value));
    const int length = sqlite3_value_bytes(value);
    if (!bytes || length <= 0)
        return base::Value();
    auto decoded = base::decodeBinaryValue(std::span<const uint8_t>(bytes, size_t(length)));
    return decoded.ok() ? *decoded : base::Value();
}

// pv_metadata_value(metadata blob, key): the key's value as SQL sees values
// (bools as 0 and 1, dates as seconds), NULL when absent.
void metadataValueFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
    const base::Value metadata = decodedBlob(arguments[0]);
    const auto* key = reinterpret_cast<const char*>(sqlite3_value_text(arguments[1]));
    // Metadata that is not a dictionary, or a NULL key, gives the same NULL as an absent key.
    const base::Value* found = key && metadata.isDictionary() ? metadata.find(key) : nullptr;
    if (!found) {
        sqlite3_result_null(context);
        return;
    }
    switch (found->type()) {
        case base::Value::Type::Bool:
            sqlite3_result_int64(context, found->asBool() ? 1 : 0);
            return;
        case base::Value::Type::Integer:
            sqlite3_result_int64(context, found->asInt64());
            return;
        case base::Value::Type::Real:
            sqlite3_result_double(context, found->asDouble());
            return;
        // The same seconds that addBound binds for a date, so the two sides compare as numbers.
        case base::Value::Type::Date:
            sqlite3_result_double(context, found->asDate().timeIntervalSinceReferenceDate());
            return;
        case base::Value::Type::String:
            // SQLITE_TRANSIENT makes SQLite copy the text at once, which is needed because the
            // decoded metadata is destroyed when this function returns.
            sqlite3_result_text(context, found->asString().c_str(),
                                static_cast<int>(found->asString().size()), SQLITE_TRANSIENT);
            return;
        // Data, arrays, dictionaries and null read as missing, as in fromValue.
        default:
            sqlite3_result_null(context);
    }
}

// pv_device_matches(device blob, wanted device blob): 1 when every property agrees.
void deviceMatchesFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
    const base::Value stored = decodedBlob(arguments[0]);
    const base::Value wanted = decodedBlob(arguments[1]);
    // A row without a device is not a dictionary and matches no wanted device, not even one whose
    // properties are all null.
    bool same = stored.isDictionary() && wanted.isDictionary();
    if (same) {
        // Only the wanted keys are checked, so further keys in the stored device do no harm. A key
        // the stored device lacks agrees only with a wanted null: wanted model null passes, wanted
        // model "A" fails.
        for (const auto& [key, value] : wanted.asDictionary()) {
            const base::Value* other = stored.find(key);
            if (!(other ? *other == value : value.isNull())) {
                same = false;
                break;
            }
        }
    }
    sqlite3_result_int(context, same ? 1 : 0);
}

int registerFunctions(sqlite3* db) {
    // SQLITE_DETERMINISTIC lets SQLite reuse a result for equal arguments, so these functions must
    // depend on nothing but their arguments.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    int rc = sqlite3_create_function(db, "pv_metadata_value", 2, flags, nullptr,
                                     metadataValueFunction, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function(db, "pv_device_matches", 2, flags, nullptr,
                                     deviceMatchesFunction, nullptr, nullptr);
    return rc;
}

// SQLite calls this while it opens a connection, and a result other than SQLITE_OK makes that open
// fail.
int autoExtension(sqlite3* db, char** /*error*/, const sqlite3_api_routines* /*api*/) {
    return registerFunctions(db);
}

// Every connection the process opens gets the functions, the store's own included.
const bool kFunctionsRegistered = [] {
    // Runs when the program's static objects are set up, so it serves connections opened after
    // that. The cast is needed because SQLite declares the parameter as a function without
    // arguments.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(autoExtension));
    return true;
}();

}  // namespace

// ---- PVPredicate ---------------------------------------------------------

PVPredicate::PVPredicate() : node_(makeNode(Kind::True)) {}

PVPredicate PVPredicate::truePredicate() {
    return PVPredicate();
}

PVPredicate PVPredicate::falsePredicate() {
    return PVPredicate(makeNode(Kind::False));
}

PVPredicate PVPredicate::comparison(std::string keyPath,
                                    PVPredicateOperator op,
                                    PVPredicateValue value) {
    // A comparison holds one value; lists go through in().
    BASE_ASSERT(op != PVPredicateOperator::In);
    auto node = makeNode(Kind::Comparison);
    node->keyPath = std::move(keyPath);
    node->op = op;
    node->values.push_back(std::move(value));
    return PVPredicate(std::move(node));
}

// Nil may be among the values and matches a missing one in evaluate. An empty list matches
// nothing.
PVPredicate PVPredicate::in(std::string keyPath, std::vector<PVPredicateValue> values) {
    auto node = makeNode(Kind::Comparison);
    node->keyPath = std::move(keyPath);
    node->op = PVPredicateOperator::In;
    node->values = std::move(values);
    return PVPredicate(std::move(node));
}

// Without subpredicates the result is true for everything.
PVPredicate PVPredicate::andPredicateWithSubpredicates(std::vector<PVPredicate> subpredicates) {
    auto node = makeNode(Kind::And);
    node->children = std::move(subpredicates);
    return PVPredicate(std::move(node));
}

// Without subpredicates the result is false for everything.
PVPredicate PVPredicate::orPredicateWithSubpredicates(std::vector<PVPredicate> subpredicates) {
    auto node = makeNode(Kind::Or);
    node->children = std::move(subpredicates);
    return PVPredicate(std::move(node));
}

// Exactly one child is stored, and evaluate, compileInto and description rely on it when they take
// front().
PVPredicate PVPredicate::notPredicateWithSubpredicate(PVPredicate subpredicate) {
    auto node = makeNode(Kind::Not);
    node->children.push_back(std::move(subpredicate));
    return PVPredicate(std::move(node));
}

PVPredicate PVPredicate::workoutObjects(const base::UUID& workoutUUID) {
    auto node = makeNode(Kind::WorkoutObjects);
    node->values.push_back(workoutUUID);
    return PVPredicate(std::move(node));
}

PVPredicate PVPredicate::fromMakerWatches() {
    return PVPredicate(makeNode(Kind::FromMakerWatches));
}

// Parses "%K >= %@ AND %K < %@" with four arguments: key path, value, key path, value. Key paths
// must be given as text.
PVPredicate PVPredicate::predicateWithFormat(const std::string& format,
                                             const std::vector<PVPredicateValue>& arguments) {
    FormatParser parser{format, arguments};
    PVPredicate predicate = parser.disjunction();
    // Trailing spaces are allowed, but any other text left over, or an argument not used, breaks
    // the assertions below.
    parser.skipSpaces();
    BASE_ASSERT(parser.position == format.size());
    BASE_ASSERT(parser.argument == arguments.size());
    return predicate;
}

PVPredicate::Kind PVPredicate::kind() const {
    return node_->kind;
}

const std::string& PVPredicate::keyPath() const {
    return node_->keyPath;
}

// Means something only for a comparison; other kinds keep the default EqualTo.
PVPredicateOperator PVPredicate::operatorType() const {
    return node_->op;
}

const std::vector<PVPredicateValue>& PVPredicate::values() const {
    return node_->values;
}

const std::vector<PVPredicate>& PVPredicate::subpredicates() const {
    return node_->children;
}

// The reader returns nullopt for a key path it has no value for, which comparisons treat as nil.
// And and Or stop at the first child that decides the result.
bool PVPredicate::evaluate(const KeyPathReader& reader) const {
    switch (node_->kind) {
        case Kind::True:
            return true;
        case Kind::False:
        // Which objects belong to a workout is known only from the store's tables, so in memory
        // this condition is false and its negation true.
        case Kind::WorkoutObjects:
            return false;
        case Kind::And:
            for (const auto& child : node_->children)
                if (!child.evaluate(reader))
                    return false;
            return true;
        case Kind::Or:
            for (const auto& child : node_->children)
                if (child.evaluate(reader))
                    return true;
            return false;
        case Kind::Not:
            return !node_->children.front().evaluate(reader);
        case Kind::FromMakerWatches: {
            // These two key paths are internal. With a reader that does not know them both values
            // are missing and the answer is false.
            auto kind = reader("_sourceKind");
            auto product = reader("_productType");
            if (kind && canonical(*kind) == Canonical(double(PVSource::Kind::PairedWatch)))
                return true;
            const auto* text = product ? std::get_if<std::string>(&*product) : nullptr;
            // Searching backwards from position 0 can match only at the start, so "Watch6,2"
            // passes and "MyWatch" does not.
            return text && text->rfind("Watch", 0) == 0;
        }
        case Kind::Comparison: {
            auto left = reader(node_->keyPath);
            // Each value is tested with EqualTo, which is why nil in the list accepts a missing
            // value.
            if (node_->op == PVPredicateOperator::In) {
                for (const auto& value : node_->values)
                    if (compareValues(left, PVPredicateOperator::EqualTo, value))
                        return true;
                return false;
            }
            return compareValues(left, node_->op, node_->values.front());
        }
    }
    return false;
}

bool PVPredicate::evaluateWithObject(const PVObject& object) const {
    // Null for objects that are not samples; their start and end dates then read as missing.
    const auto* sample = dynamic_cast<const PVSample*>(&object);
    return evaluate([&](const std::string& keyPath) -> std::optional<PVPredicateValue> {
        if (keyPath == PVPredicateKeyPathUUID)
            return object.UUID();
        if (keyPath == PVPredicateKeyPathStartDate && sample)
            return sample->startDate();
        if (keyPath == PVPredicateKeyPathEndDate && sample)
            return sample->endDate();
        // Without a creation date the test fails and the path falls through to the final nullopt;
        // device and product type work the same way.
        if (keyPath == PVPredicateKeyPathCreationDate && object.creationDate())
            return *object.creationDate();
        if (keyPath == PVPredicateKeyPathSource)
            return object.source().bundleIdentifier();
        if (keyPath == PVPredicateKeyPathDevice && object.device())
            return *object.device();
        if (keyPath == PVPredicateKeyPathCategoryValue) {
            if (const auto* category = dynamic_cast<const PVCategorySample*>(&object))
                return category->value();
            return std::nullopt;
        }
        // Passed as an integer, which canonical turns into the double that evaluate compares with
        // the kind.
        if (keyPath == "_sourceKind")
            return int64_t(object.source()._kind());
        if (keyPath == "_productType" && object.sourceRevision().productType())
            return *object.sourceRevision().productType();
        // Takes one entry out of the metadata dictionary. An absent key, a null and a type that
        // cannot be compared all come back as missing.
        if (auto key = metadataKey(keyPath)) {
            if (!object.metadata().isDictionary())
                return std::nullopt;
            const base::Value* found = object.metadata().find(*key);
            return found ? fromValue(*found) : std::nullopt;
        }
        return std::nullopt;
    });
}

// Only the date components can be read from a summary, so a condition on any other key path sees
// nil.
bool PVPredicate::evaluateWithActivitySummary(const PVActivitySummary& summary) const {
    return evaluate([&](const std::string& keyPath) -> std::optional<PVPredicateValue> {
        if (keyPath == PVPredicateKeyPathDateComponents && summary._gregorianDateComponents())
            return *summary._gregorianDateComponents();
        return std::nullopt;
    });
}

bool PVPredicate::evaluateWithDictionary(const base::Value& dictionary) const {
    return evaluate([&](const std::string& keyPath) -> std::optional<PVPredicateValue> {
        // The whole key path is looked up as a single key; it is not split at its dots.
        const base::Value* found = dictionary.isDictionary() ? dictionary.find(keyPath) : nullptr;
        return found ? fromValue(*found) : std::nullopt;
    });
}

// The text uses the aliases o and s for objects and their source, or a for activity summaries, and
// the statement around it has to define them. The values must be bound in the order they are
// listed.
CompiledStorePredicate PVPredicate::compile(Table table) const {
    CompiledStorePredicate compiled;
    compileInto(*this, table, compiled, compiled.sql);
    return compiled;
}

std::string PVPredicate::description() const {
    switch (node_->kind) {
        case Kind::True:
            return "TRUEPREDICATE";
        case Kind::False:
            return "FALSEPREDICATE";
        case Kind::And:
        case Kind::Or: {
            std::vector<std::string> parts;
            for (const auto& child : node_->children)
                parts.push_back("(" + child.description() + ")");
            return joined(parts, node_->kind == Kind::And ? " AND " : " OR ");
        }
        case Kind::Not:
            return "NOT (" + node_->children.front().description() + ")";
        case Kind::WorkoutObjects:
            return "workout == " + describeValue(node_->values.front());
        case Kind::FromMakerWatches:
            return "source IN maker watches";
        case Kind::Comparison: {
            // Indexed by the operator's enum value, so the order here must follow the enum. In has
            // no entry and is handled before the lookup.
            static const char* names[] = {"<", "<=", ">", ">=", "==", "!="};
            if (node_->op == PVPredicateOperator::In) {
                std::vector<std::string> parts;
                for (const auto& value : node_->values)
                    parts.push_back(describeValue(value));
                return node_->keyPath + " IN {" + joined(parts, ", ") + "}";
            }
            return node_->keyPath + " " + names[static_cast<int>(node_->op)] + " " +
                   describeValue(node_->values.front());
        }
    }
    return "";
}

// Compares structure, not meaning: And(a, b) differs from And(b, a), and the value true differs
// from the integer 1. Predicates that share a node are equal without a walk through the tree.
bool PVPredicate::operator==(const PVPredicate& other) const {
    if (node_ == other.node_)
        return true;
    return node_->kind == other.node_->kind && node_->keyPath == other.node_->keyPath &&
           node_->op == other.node_->op && node_->values == other.node_->values &&
           node_->children == other.node_->children;
}

// Numbers a calendar day by whole days from the reference date, so that summaries can be compared
// and stored as integers. The result is nullopt when year, month or day is missing, or when the
// calendar cannot make a date from them.
std::optional<int64_t> PVActivitySummaryDayIndex(const base::DateComponents& components) {
    if (!components.year() || !components.month() || !components.day())
        return std::nullopt;
    // The day in its own calendar (Gregorian when none), at noon so no zone moves it.
    base::DateComponents day;
    // Only the day itself is copied; any time or zone in the given components has no effect.
    day.setEra(components.era());
    day.setYear(components.year());
    day.setMonth(components.month());
    day.setDay(components.day());
    day.setHour(12);
    std::optional<base::Calendar> own = components.calendar();
    base::Calendar calendar = own ? *own : gregorianUTC();
    auto noon = calendar.dateFromComponents(day);
    if (!noon)
        return std::nullopt;
    const base::Calendar gregorian = gregorianUTC();
    // A Gregorian day is kept as written. A day of another calendar is turned into the Gregorian
    // day that contains its noon in UTC.
    base::DateComponents gregorianDay =
        calendar.identifier() == base::Calendar::kGregorian
            ? day
            : gregorian.components(base::CalendarUnit::Era | base::CalendarUnit::Year |
                                       base::CalendarUnit::Month | base::CalendarUnit::Day,
                                   *noon);
    // Replaces the noon hour copied above, and drops any attached calendar so that the UTC one
    // decides where midnight lies.
    gregorianDay.setHour(0);
    gregorianDay.setCalendar(std::nullopt);
    auto midnight = gregorian.dateFromComponents(gregorianDay);
    if (!midnight)
        return std::nullopt;
    // Floor keeps days before the reference date in sequence: midnight two days earlier is -172800
    // seconds and gives -2. A plain cast would round fractions towards zero instead.
    return static_cast<int64_t>(std::floor(midnight->timeIntervalSinceReferenceDate() / 86400.0));
}

// The inverse of PVActivitySummaryDayIndex. It aims at the middle of the day: index 2 gives 2 *
// 86400 + 43200 = 216000 seconds, which the UTC calendar reads as noon of that day.
base::DateComponents PVActivitySummaryDateComponentsForDayIndex(int64_t dayIndex) {
    const base::Calendar gregorian = gregorianUTC();
    base::DateComponents components =
        gregorian.components(base::CalendarUnit::Era | base::CalendarUnit::Year |
                                 base::CalendarUnit::Month | base::CalendarUnit::Day,
                             base::Date(static_cast<double>(dayIndex) * 86400.0 + 43200.0));
    base::Calendar calendar(base::Calendar::kGregorian);
    // The attached calendar is Gregorian, so converting the components back keeps the day as
    // written and returns the same index.
    components.setCalendar(calendar);
    return components;
}

void PVRegisterPredicateFunctions(void* sqliteConnection) {
    (void)kFunctionsRegistered;
    // Registers directly on the given connection, which also covers one opened before the
    // automatic hook was in place. Registering twice just replaces the functions, and a null
    // connection is ignored.
    if (sqliteConnection)
        registerFunctions(static_cast<sqlite3*>(sqliteConnection));
}

}  // namespace health
