/*
 * Builds an archive on a stack of dictionaries. put() writes into the last one, so the same encode
 * calls serve the top level and the contents of an object. encodeObjectValue() pushes a fresh
 * dictionary, lets the object fill it through encodeWithCoder(), then pops it and wraps it with
 * the class name for the enclosing level to store. The top level stays at the front, where
 * encodedValue() reads it.
 */
#include "base/KeyedArchiver.h"

#include <algorithm>

#include "base/Assert.h"
#include "base/ValueCoding/BinaryValue.h"

namespace base {

namespace {

// Each object takes two levels ({"$class", "$values"}) below the archive's two.
constexpr size_t kMaxObjectDepth = (Value::kMaxNestingDepth - 2) / 2;

}  // namespace

KeyedArchiver::KeyedArchiver() : scopes_(1) {}

void KeyedArchiver::put(std::string_view key, Value value) {
    BASE_ASSERT(Value::isValidUTF8(key));
    scopes_.back()[std::string(key)] = std::move(value);
}

void KeyedArchiver::encodeBool(bool value, std::string_view key) {
    put(key, Value(value));
}
void KeyedArchiver::encodeInt64(int64_t value, std::string_view key) {
    put(key, Value(value));
}
void KeyedArchiver::encodeDouble(double value, std::string_view key) {
    put(key, Value(value));
}
void KeyedArchiver::encodeDate(Date value, std::string_view key) {
    put(key, Value(value));
}
void KeyedArchiver::encodeData(Value::Data value, std::string_view key) {
    put(key, Value(std::move(value)));
}

void KeyedArchiver::encodeString(std::string_view value, std::string_view key) {
    BASE_ASSERT(Value::isValidUTF8(value));
    put(key, Value(value));
}

void KeyedArchiver::encodeValue(const Value& value, std::string_view key) {
    if (value.isNull()) {
        // Erases rather than skips: after encodeInt64(5, "n"), a null under "n" must drop the 5,
        // because the last write wins.
        scopes_.back().erase(std::string(key));
        return;
    }
    BASE_ASSERT(value.isPropertyList());
    put(key, value);
}

Value KeyedArchiver::encodeObjectValue(const Coding& object) {
    // encoding_ lists the objects still open, not all those seen, so a shared sibling passes and
    // only an object nested in itself stops here.
    BASE_ASSERT(std::find(encoding_.begin(), encoding_.end(), &object) == encoding_.end());
    BASE_ASSERT(encoding_.size() < kMaxObjectDepth);
    encoding_.push_back(&object);
    scopes_.emplace_back();
    struct Pop {
        KeyedArchiver& archiver;
        ~Pop() {
            archiver.scopes_.pop_back();
            archiver.encoding_.pop_back();
        }
    };
    Value::Dictionary values;
    {
        // Pops both stacks even if encodeWithCoder() throws. The values are moved out first, since
        // the pop destroys their dictionary.
        Pop pop{*this};
        object.encodeWithCoder(*this);
        values = std::move(scopes_.back());
    }
    std::string name = object.codingClassName();
    BASE_ASSERT(!name.empty() && Value::isValidUTF8(name));
    return Value::dictionary({{"$class", std::move(name)}, {"$values", Value(std::move(values))}});
}

void KeyedArchiver::encodeObject(const Coding* object, std::string_view key) {
    if (!object) {
        scopes_.back().erase(std::string(key));
        return;
    }
    Value encoded = encodeObjectValue(*object);
    put(key, std::move(encoded));
}

// Null entries leave no gap: {a, null, b} becomes two items. An empty list still stores an empty
// array.
void KeyedArchiver::encodeObjects(const std::vector<std::shared_ptr<const Coding>>& objects,
                                  std::string_view key) {
    Value::Array items;
    for (const auto& object : objects) {
        if (object)
            items.push_back(encodeObjectValue(*object));
    }
    put(key, Value(std::move(items)));
}

// Copies the top level, so encoding can go on afterwards.
Value KeyedArchiver::encodedValue() const {
    return Value::dictionary(
        {{"$archiver", kArchiverName}, {"$version", kVersion}, {"$top", Value(scopes_.front())}});
}

Value::Data KeyedArchiver::encodedData() const {
    auto encoded = encodeBinaryValue(encodedValue());
    BASE_ASSERT(encoded.ok());  // everything put in was checked
    return std::move(*encoded);
}

Value KeyedArchiver::archivedValue(const Coding& root) {
    KeyedArchiver archiver;
    archiver.encodeObject(&root, kRootKey);
    return archiver.encodedValue();
}

Value::Data KeyedArchiver::archivedData(const Coding& root) {
    KeyedArchiver archiver;
    archiver.encodeObject(&root, kRootKey);
    return archiver.encodedData();
}

}  // namespace base
