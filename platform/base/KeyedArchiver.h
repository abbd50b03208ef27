#pragma once
// Writes an archive of named values: scalars, property-list values and
// objects that implement Coding, nested as a tree. The archive is a Value
// (and, through the binary encoding, bytes):
//   {"$archiver": "KeyedArchiver", "$version": 1, "$top": {key: value, ...}}
// where each object is {"$class": codingClassName(), "$values": {key: value, ...}}.
// Archives hold no null: encoding a null value or a null object leaves the key
// out. Objects are archived by value, so an object reached twice is written
// twice; a cycle is a programming error. KeyedUnarchiver reads archives back.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Date.h"
#include "base/Value.h"

namespace base {

class KeyedArchiver;

// What an object implements to be archived. Decoding goes through the
// factory registered for its class name (KeyedUnarchiver::registerClass).
class Coding {
  public:
    virtual ~Coding() = default;
    // The name the archive records for this object's class.
    virtual std::string codingClassName() const = 0;
    virtual void encodeWithCoder(KeyedArchiver& coder) const = 0;
};

class KeyedArchiver {
  public:
    static constexpr const char* kArchiverName = "KeyedArchiver";
    static constexpr int64_t kVersion = 1;
    // The key under which archivedValue()/archivedData() store their object.
    static constexpr const char* kRootKey = "root";

    KeyedArchiver();
    KeyedArchiver(const KeyedArchiver&) = delete;
    KeyedArchiver& operator=(const KeyedArchiver&) = delete;

    // Keys must be UTF-8; values must be property lists apart from a null
    // top level (which leaves the key out). A key written twice keeps the last value.
    void encodeBool(bool value, std::string_view key);
    void encodeInt64(int64_t value, std::string_view key);
    void encodeDouble(double value, std::string_view key);
    void encodeString(std::string_view value, std::string_view key);
    void encodeData(Value::Data value, std::string_view key);
    void encodeDate(Date value, std::string_view key);
    void encodeValue(const Value& value, std::string_view key);
    void encodeObject(const Coding* object, std::string_view key);
    void encodeObject(const std::shared_ptr<const Coding>& object, std::string_view key) {
        encodeObject(object.get(), key);
    }
    // An array of objects; null entries are skipped.
    void encodeObjects(const std::vector<std::shared_ptr<const Coding>>& objects,
                       std::string_view key);

    // The archive so far.
    Value encodedValue() const;
    Value::Data encodedData() const;

    // An archive of one object under kRootKey.
    static Value archivedValue(const Coding& root);
    static Value::Data archivedData(const Coding& root);

  private:
    Value encodeObjectValue(const Coding& object);
    void put(std::string_view key, Value value);

    std::vector<Value::Dictionary> scopes_;  // the top level, then each object being encoded
    std::vector<const Coding*> encoding_;    // objects being encoded, to refuse cycles
};

}  // namespace base
