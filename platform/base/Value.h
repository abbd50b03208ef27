#pragma once
// A property-list value: null, bool, integer, real, string, data, date, array or
// dictionary. Arrays and dictionaries share their storage between copies and
// copy on the first write, so passing values around is cheap. Not an object
// graph: a value is a tree with no identity or cycles.
//
// Equality is exact and type-strict: Integer 1 differs from Real 1.0, and a NaN
// real equals another NaN real (structural equality, so round trips compare).
// compare() gives a total order: by type first, then by content.
//
// A value is a *property list* (isPropertyList) when it holds no null anywhere,
// every string and key is valid UTF-8 and it nests no deeper than
// kMaxNestingDepth. Archives, defaults and the binary encoding of stored data
// expect property lists; JSON and the binary encoding themselves accept null.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/Date.h"

namespace base {

class Value {
  public:
    enum class Type : uint8_t { Null, Bool, Integer, Real, String, Data, Date, Array, Dictionary };

    using Data = std::vector<uint8_t>;
    using Array = std::vector<Value>;
    using Dictionary = std::map<std::string, Value, std::less<>>;

    // Deepest nesting of arrays and dictionaries a property list or a decoded value may have.
    static constexpr int kMaxNestingDepth = 256;

    // Construction. Integral types and plain enums become Integer, floating types Real; pointers
    // other than C strings are refused so they do not silently become bools.
    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : storage_(b) {}
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) Value(T i)
        : storage_(static_cast<int64_t>(i)) {}
    template <class T>
    requires std::is_floating_point_v<T> Value(T d) : storage_(static_cast<double>(d)) {}
    // Plain enums would otherwise convert to bool.
    template <class T>
    requires(std::is_enum_v<T>&& std::is_convertible_v<T, int>) Value(T e)
        : storage_(static_cast<int64_t>(e)) {}
    Value(const char* s) : storage_(std::string(s ? s : "")) {}
    Value(std::string s) : storage_(std::move(s)) {}
    Value(std::string_view s) : storage_(std::string(s)) {}
    Value(Data d) : storage_(std::move(d)) {}
    Value(base::Date d) : storage_(d) {}
    Value(Array a) : storage_(std::make_shared<Array>(std::move(a))) {}
    Value(Dictionary d) : storage_(std::make_shared<Dictionary>(std::move(d))) {}
    template <class T>
    requires(!std::is_same_v<std::remove_cv_t<T>, char>) Value(T*)
    = delete;

    // Builders.
    static Value array(std::initializer_list<Value> items = {}) { return Value(Array(items)); }
    static Value dictionary(std::initializer_list<std::pair<const std::string, Value>> items = {}) {
        return Value(Dictionary(items));
    }
    static Value data(const void* bytes, size_t length);
    static Value data(std::string_view bytes) { return data(bytes.data(), bytes.size()); }

    Type type() const { return static_cast<Type>(storage_.index()); }
    static const char* typeName(Type type);

    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isString() const { return type() == Type::String; }
    bool isData() const { return type() == Type::Data; }
    bool isDate() const { return type() == Type::Date; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }

    // Accessors with a default for any other type. Numbers convert between
    // integer and real (a real out of the int64 range or NaN gives the default).
    bool asBool(bool fallback = false) const;
    int64_t asInt64(int64_t fallback = 0) const;
    double asDouble(double fallback = 0) const;
    base::Date asDate(base::Date fallback = base::Date()) const;
    // References to a shared empty instance for any other type.
    const std::string& asString() const;
    const Data& asData() const;
    const Array& asArray() const;
    const Dictionary& asDictionary() const;

    // Optional getters: absent (nullopt / nullptr) for any other type; no conversions.
    std::optional<bool> getBool() const;
    std::optional<int64_t> getInt64() const;
    std::optional<double> getDouble() const;  // Real only
    std::optional<base::Date> getDate() const;
    const std::string* getString() const;
    const Data* getData() const;
    const Array* getArray() const;
    const Dictionary* getDictionary() const;
    // Mutable access to an array or dictionary (unshares it first).
    Array* getArray();
    Dictionary* getDictionary();

    // Number of elements of an array or entries of a dictionary; 0 otherwise.
    size_t size() const;
    bool empty() const { return size() == 0; }

    // Reading by key or index never changes a value: operator[] answers a shared
    // null value when the key is missing, the index is out of range or this is
    // not a dictionary (array), so chains like v["a"]["b"][0] are always safe.
    const Value& operator[](std::string_view key) const;
    const Value& operator[](size_t index) const;
    const Value* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // Writing. entry() turns a null value into a dictionary and inserts a missing
    // key; element() needs an index in range. On any other type they are a
    // programming error (BASE_ASSERT), as is append() on anything but null or an array.
    Value& entry(std::string_view key);
    Value& element(size_t index);
    Value& set(std::string_view key, Value value);  // returns *this, for chaining
    bool remove(std::string_view key);              // true when something was removed
    Value& append(Value value);                     // returns *this, for chaining

    bool operator==(const Value& other) const;
    int compare(const Value& other) const;  // <0, 0, >0
    std::strong_ordering operator<=>(const Value& other) const { return compare(other) <=> 0; }

    // Property-list check; on failure, why not (with the key path of the fault).
    bool isPropertyList() const { return !propertyListProblem().has_value(); }
    std::optional<std::string> propertyListProblem() const;

    // Whether text is well-formed UTF-8 (no overlong forms, surrogates or code points past
    // U+10FFFF).
    static bool isValidUTF8(std::string_view text);

    // A short readable rendering for logs and test failures (not a format to parse).
    std::string description() const;

  private:
    using Storage = std::variant<std::monostate,
                                 bool,
                                 int64_t,
                                 double,
                                 std::string,
                                 Data,
                                 base::Date,
                                 std::shared_ptr<Array>,
                                 std::shared_ptr<Dictionary>>;
    Storage storage_;
};

std::ostream& operator<<(std::ostream& out, const Value& value);

}  // namespace base
