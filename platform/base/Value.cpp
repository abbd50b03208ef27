/*
 * Implements a tagged value whose container variants hold shared pointers, so copying an array or
 * dictionary copies a pointer. Container writes go through the non-const getArray() and
 * getDictionary(), which clone a container that has other owners before handing out a mutable
 * pointer; the const overloads leave sharing alone. Reads that miss fall back to the caller's
 * default or to a static empty or null instance, so a returned reference doesn't dangle.
 * Comparison, rendering and the property-list check each walk the tree recursively, switching on
 * type(), which is the index of the active variant alternative.
 */
#include "base/Value.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>

#include "base/Assert.h"

namespace base {

namespace {

// A function-local static, so the reference stays valid after the call and is ready even if used
// during another static's initialization.
const std::string& emptyString() {
    static const std::string empty;
    return empty;
}

// Shared by every failed lookup. It is handed out as const because a write to it would show up in
// all later misses.
const Value& nullValue() {
    static const Value null;
    return null;
}

// Three-way comparison that keeps a total order with NaN present. With plain < and > a NaN would
// test equal to every number; here compareDoubles(1.0, NaN) is -1 and two NaNs give 0. Negative
// and positive zero compare equal.
int compareDoubles(double a, double b) {
    bool aNaN = std::isnan(a), bNaN = std::isnan(b);
    if (aNaN || bNaN)
        return aNaN == bNaN ? 0 : (aNaN ? 1 : -1);  // NaN sorts last
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Needs nothing but operator<, so it serves bools, integers and sizes as well as byte vectors,
// which < orders lexicographically.
template <class T>
int compareScalars(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Appends text in double quotes with JSON-like escapes. Bytes of 0x80 and above are copied
// unchanged, so UTF-8 text stays readable.
void escapeInto(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The cast matters where char is signed: the byte 0xC3 would be negative there,
                // pass the < 0x20 test and be escaped as a control character.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// Appends to one shared output string and recurses into containers. Dictionary entries come out in
// ascending key order, the map's own order, so equal dictionaries list their keys identically.
void describeInto(std::string& out, const Value& value) {
    switch (value.type()) {
        case Value::Type::Null:
            out += "null";
            break;
        case Value::Type::Bool:
            out += value.asBool() ? "true" : "false";
            break;
        case Value::Type::Integer:
            out += std::to_string(value.asInt64());
            break;
        case Value::Type::Real: {
            char buffer[40];
            // 17 significant digits are enough to tell any two different doubles apart, at the
            // cost of output such as 0.10000000000000001 for 0.1.
            std::snprintf(buffer, sizeof buffer, "%.17g", *value.getDouble());
            out += buffer;
            // A whole number such as 3 prints without a point or exponent and becomes 3.0, while
            // 1e+20 is left alone. The n in the set catches nan and inf, which must not get a
            // suffix.
            if (std::strpbrk(buffer, ".eEn") == nullptr)
                out += ".0";  // keep reals visibly real
            break;
        }
        case Value::Type::String:
            escapeInto(out, value.asString());
            break;
        case Value::Type::Data: {
            out += '<';
            static const char* digits = "0123456789abcdef";
            for (uint8_t byte : value.asData()) {
                // High nibble first: the byte 0xAF is written as af.
                out += digits[byte >> 4];
                out += digits[byte & 15];
            }
            out += '>';
            break;
        }
        case Value::Type::Date:
            out += "@" + value.asDate().iso8601();
            break;
        case Value::Type::Array: {
            out += '[';
            bool first = true;
            for (const Value& item : value.asArray()) {
                if (!first)
                    out += ", ";
                first = false;
                describeInto(out, item);
            }
            out += ']';
            break;
        }
        case Value::Type::Dictionary: {
            out += '{';
            bool first = true;
            for (const auto& [key, item] : value.asDictionary()) {
                if (!first)
                    out += ", ";
                first = false;
                escapeInto(out, key);
                out += ": ";
                describeInto(out, item);
            }
            out += '}';
            break;
        }
    }
}

// Depth-first search that returns the first fault found, or nullopt. depth counts the containers
// around this value, and path grows on the way down, as in items[2].name; it is empty at the root.
std::optional<std::string> problemIn(const Value& value, int depth, const std::string& path) {
    switch (value.type()) {
        case Value::Type::Null:
            return "null at " + (path.empty() ? std::string("the root") : path);
        case Value::Type::String:
            if (!Value::isValidUTF8(value.asString()))
                return "invalid UTF-8 string at " + path;
            return std::nullopt;
        case Value::Type::Array: {
            // Tested before descending, which also bounds the recursion. The root container has
            // depth 0, so 256 nested containers pass and a 257th is refused; a scalar inside the
            // innermost one still passes because scalars are not checked for depth.
            if (depth >= Value::kMaxNestingDepth)
                return "nesting too deep at " + path;
            size_t index = 0;
            for (const Value& item : value.asArray()) {
                if (auto problem =
                        problemIn(item, depth + 1, path + "[" + std::to_string(index) + "]"))
                    return problem;
                ++index;
            }
            return std::nullopt;
        }
        case Value::Type::Dictionary: {
            if (depth >= Value::kMaxNestingDepth)
                return "nesting too deep at " + path;
            for (const auto& [key, item] : value.asDictionary()) {
                // Names the enclosing dictionary rather than the key, since the key's bytes are
                // not fit to put in a message.
                if (!Value::isValidUTF8(key))
                    return "invalid UTF-8 key in " + path;
                if (auto problem =
                        problemIn(item, depth + 1, path.empty() ? key : path + "." + key))
                    return problem;
            }
            return std::nullopt;
        }
        // Bools, numbers, data and dates are acceptable with any content, including a NaN real.
        default:
            return std::nullopt;
    }
}

}  // namespace

// Copies the bytes, so the caller keeps ownership of the buffer and may free it afterwards. The
// pointer may be null if length is 0.
Value Value::data(const void* bytes, size_t length) {
    const auto* begin = static_cast<const uint8_t*>(bytes);
    return Value(Data(begin, begin + length));
}

const char* Value::typeName(Type type) {
    switch (type) {
        case Type::Null:
            return "null";
        case Type::Bool:
            return "bool";
        case Type::Integer:
            return "integer";
        case Type::Real:
            return "real";
        case Type::String:
            return "string";
        case Type::Data:
            return "data";
        case Type::Date:
            return "date";
        case Type::Array:
            return "array";
        case Type::Dictionary:
            return "dictionary";
    }
    return "unknown";
}

bool Value::asBool(bool fallback) const {
    if (auto* b = std::get_if<bool>(&storage_))
        return *b;
    return fallback;
}

// Reals are truncated toward zero: 2.9 gives 2 and -2.9 gives -2.
int64_t Value::asInt64(int64_t fallback) const {
    if (auto* i = std::get_if<int64_t>(&storage_))
        return *i;
    if (auto* d = std::get_if<double>(&storage_)) {
        // 2^63 is exactly representable; anything at or past it does not fit.
        if (std::isnan(*d) || *d >= 9223372036854775808.0 || *d < -9223372036854775808.0)
            return fallback;
        return static_cast<int64_t>(*d);
    }
    return fallback;
}

// Integers beyond 2^53 in magnitude may be rounded, as a double can't represent all of them.
double Value::asDouble(double fallback) const {
    if (auto* d = std::get_if<double>(&storage_))
        return *d;
    if (auto* i = std::get_if<int64_t>(&storage_))
        return static_cast<double>(*i);
    return fallback;
}

base::Date Value::asDate(base::Date fallback) const {
    if (auto* d = std::get_if<base::Date>(&storage_))
        return *d;
    return fallback;
}

const std::string& Value::asString() const {
    if (auto* s = std::get_if<std::string>(&storage_))
        return *s;
    return emptyString();
}

const Value::Data& Value::asData() const {
    static const Data empty;
    if (auto* d = std::get_if<Data>(&storage_))
        return *d;
    return empty;
}

const Value::Array& Value::asArray() const {
    static const Array empty;
    if (auto* a = getArray())
        return *a;
    return empty;
}

const Value::Dictionary& Value::asDictionary() const {
    static const Dictionary empty;
    if (auto* d = getDictionary())
        return *d;
    return empty;
}

std::optional<bool> Value::getBool() const {
    if (auto* b = std::get_if<bool>(&storage_))
        return *b;
    return std::nullopt;
}

std::optional<int64_t> Value::getInt64() const {
    if (auto* i = std::get_if<int64_t>(&storage_))
        return *i;
    return std::nullopt;
}

std::optional<double> Value::getDouble() const {
    if (auto* d = std::get_if<double>(&storage_))
        return *d;
    return std::nullopt;
}

std::optional<base::Date> Value::getDate() const {
    if (auto* d = std::get_if<base::Date>(&storage_))
        return *d;
    return std::nullopt;
}

const std::string* Value::getString() const {
    return std::get_if<std::string>(&storage_);
}
const Value::Data* Value::getData() const {
    return std::get_if<Data>(&storage_);
}

// Never unshares, so const callers such as asArray() and size() cost no copy. The pointer belongs
// to the value's storage and must not be kept past a change to it.
const Value::Array* Value::getArray() const {
    auto* a = std::get_if<std::shared_ptr<Array>>(&storage_);
    return a ? a->get() : nullptr;
}

const Value::Dictionary* Value::getDictionary() const {
    auto* d = std::get_if<std::shared_ptr<Dictionary>>(&storage_);
    return d ? d->get() : nullptr;
}

// The copy-on-write step for arrays. Cloning is shallow: nested containers become shared between
// both arrays and are cloned in turn when written through. Don't keep the pointer across a copy of
// this value, because the copy would share the same array and see later writes made through it.
Value::Array* Value::getArray() {
    auto* a = std::get_if<std::shared_ptr<Array>>(&storage_);
    if (!a)
        return nullptr;
    if (a->use_count() > 1)
        *a = std::make_shared<Array>(**a);
    return a->get();
}

// Same copy-on-write step as the mutable getArray(), for dictionaries: other owners keep the old
// map and this value moves to its own clone.
Value::Dictionary* Value::getDictionary() {
    auto* d = std::get_if<std::shared_ptr<Dictionary>>(&storage_);
    if (!d)
        return nullptr;
    if (d->use_count() > 1)
        *d = std::make_shared<Dictionary>(**d);
    return d->get();
}

size_t Value::size() const {
    if (auto* a = getArray())
        return a->size();
    if (auto* d = getDictionary())
        return d->size();
    return 0;
}

const Value& Value::operator[](std::string_view key) const {
    const Value* found = find(key);
    return found ? *found : nullValue();
}

// The reference points into this value's own map after any unsharing. Later insertions leave it
// valid, but removing the key or replacing the dictionary does not.
Value& Value::entry(std::string_view key) {
    if (isNull())
        storage_ = std::make_shared<Dictionary>();
    Dictionary* dictionary = getDictionary();
    BASE_ASSERT(dictionary != nullptr);
    auto it = dictionary->find(key);
    // The lookup works directly on the string_view; a std::string is built just for a new key,
    // which starts out null.
    if (it == dictionary->end())
        it = dictionary->emplace(std::string(key), Value()).first;
    return it->second;
}

const Value* Value::find(std::string_view key) const {
    const Dictionary* dictionary = getDictionary();
    if (!dictionary)
        return nullptr;
    auto it = dictionary->find(key);
    return it == dictionary->end() ? nullptr : &it->second;
}

// Taking value by copy makes v.set("k", v) work: the argument shares v's dictionary, so entry()
// clones it before writing, and the result is a tree holding the old contents rather than a cycle.
Value& Value::set(std::string_view key, Value value) {
    entry(key) = std::move(value);
    return *this;
}

bool Value::remove(std::string_view key) {
    if (!contains(key))
        return false;  // avoids unsharing for nothing
    Dictionary* dictionary = getDictionary();
    // The search is repeated on the mutable map because getDictionary() may have just cloned it,
    // and an iterator into the old map would not belong to the new one.
    dictionary->erase(dictionary->find(key));
    return true;
}

const Value& Value::operator[](size_t index) const {
    const Array* array = getArray();
    if (!array || index >= array->size())
        return nullValue();
    return (*array)[index];
}

Value& Value::element(size_t index) {
    Array* array = getArray();
    BASE_ASSERT(array != nullptr && index < array->size());
    return (*array)[index];
}

Value& Value::append(Value value) {
    if (isNull())
        storage_ = std::make_shared<Array>();
    Array* array = getArray();
    BASE_ASSERT(array != nullptr);
    array->push_back(std::move(value));
    return *this;
}

// Defined through compare(), so equality and ordering can't disagree.
bool Value::operator==(const Value& other) const {
    return compare(other) == 0;
}

int Value::compare(const Value& other) const {
    // Types rank by their order in the Type enum, so reordering it changes how mixed values sort.
    // Past this test both sides have the same type, which is what makes the dereferenced getters
    // below valid.
    if (type() != other.type())
        return type() < other.type() ? -1 : 1;
    switch (type()) {
        case Type::Null:
            return 0;
        case Type::Bool:
            return compareScalars(*getBool(), *other.getBool());
        case Type::Integer:
            return compareScalars(*getInt64(), *other.getInt64());
        case Type::Real:
            return compareDoubles(*getDouble(), *other.getDouble());
        case Type::String: {
            int c = asString().compare(other.asString());
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        case Type::Data:
            return compareScalars(asData(), other.asData());
        case Type::Date:
            return compareDoubles(asDate().timeIntervalSinceReferenceDate(),
                                  other.asDate().timeIntervalSinceReferenceDate());
        case Type::Array: {
            const Array& a = asArray();
            const Array& b = other.asArray();
            // Copies that still share storage are equal without a walk. This agrees with the
            // element-wise result even when NaN is inside, since NaN equals NaN here.
            if (&a == &b)
                return 0;
            for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
                if (int c = a[i].compare(b[i]))
                    return c;
            }
            // Reached when one array is a prefix of the other or they are equal; the shorter sorts
            // first, so [1] comes before [1, 2], while [2] comes after both.
            return compareScalars(a.size(), b.size());
        }
        case Type::Dictionary: {
            const Dictionary& a = asDictionary();
            const Dictionary& b = other.asDictionary();
            if (&a == &b)
                return 0;
            auto i = a.begin();
            auto j = b.begin();
            // Both maps iterate in sorted key order, so walking them in step is enough. The first
            // differing key decides before any values are looked at: {"a": 9} sorts before {"b":
            // 1}.
            for (; i != a.end() && j != b.end(); ++i, ++j) {
                int c = i->first.compare(j->first);
                if (c)
                    return c < 0 ? -1 : 1;
                if (int v = i->second.compare(j->second))
                    return v;
            }
            return compareScalars(a.size(), b.size());
        }
    }
    return 0;
}

std::optional<std::string> Value::propertyListProblem() const {
    return problemIn(*this, 0, "");
}

// Decodes one sequence per pass and stops at the first malformed one. Empty text is valid, and a
// zero byte counts as an ordinary character.
bool Value::isValidUTF8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        uint32_t cp;
        // Lead bytes 0xC0 and 0xC1 are left out because they could only begin overlong forms, so
        // two-byte sequences need no minimum check later. Bytes above 0xF4 would exceed U+10FFFF,
        // and a stray continuation byte matches no branch.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The sequence needs extra + 1 bytes including the lead, so this rejects truncated text
        // before the loop below reads past the end.
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Catches what the lead byte alone can't: E0 80 80 decodes to 0, an overlong form; F4 90
        // 80 80 gives 0x110000, past the last code point; ED A0 80 gives 0xD800, a surrogate.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

std::string Value::description() const {
    std::string out;
    describeInto(out, *this);
    return out;
}

// The rendering is written as a single string, so a field width set on the stream pads the whole
// value rather than its first piece.
std::ostream& operator<<(std::ostream& out, const Value& value) {
    return out << value.description();
}

}  // namespace base
