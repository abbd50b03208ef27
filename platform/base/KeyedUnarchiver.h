#pragma once
// Reads archives that KeyedArchiver wrote. Reading never fails hard: a key
// that is missing or holds another type gives the default (false, 0, or an
// absent value), and an object whose class is not registered, or whose
// factory gives nothing, decodes as nullptr and records error(). Only a
// malformed archive as a whole is refused, by fromValue()/fromData().
//
// Classes are registered once, process-wide, by the name their
// codingClassName() answers, with a factory that reads the object from the
// unarchiver (the initWithCoder of the design):
//   KeyedUnarchiver::registerClass<Point>("Point");  // Point(KeyedUnarchiver&)
// A class may instead give `static std::shared_ptr<T> initWithCoder(KeyedUnarchiver&)`,
// which may answer nullptr to refuse the archive.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Date.h"
#include "base/Error.h"
#include "base/KeyedArchiver.h"
#include "base/Make.h"
#include "base/Value.h"

namespace base {

// Errors are of kBaseErrorDomain: kBaseErrorCorruptArchive and
// kBaseErrorValueNotFound.

class KeyedUnarchiver {
  public:
    using Factory = std::function<std::shared_ptr<Coding>(KeyedUnarchiver& coder)>;

    static void registerClass(const std::string& name, Factory factory);
    template <class T>
    static void registerClass(const std::string& name) {
        registerClass(name, [](KeyedUnarchiver& coder) -> std::shared_ptr<Coding> {
            if constexpr (requires { T::initWithCoder(coder); }) {
                return T::initWithCoder(coder);
            } else {
                return make<T>(coder);
            }
        });
    }

    // Checks the archive's header; the contents are checked as they are read.
    static Result<KeyedUnarchiver> fromValue(Value archive);
    static Result<KeyedUnarchiver> fromData(std::span<const uint8_t> bytes);

    bool containsValueForKey(std::string_view key) const;
    bool decodeBoolForKey(std::string_view key) const;
    int64_t decodeInt64ForKey(std::string_view key) const;  // integers; reals truncated
    double decodeDoubleForKey(std::string_view key) const;  // reals and integers
    std::optional<std::string> decodeStringForKey(std::string_view key) const;
    std::optional<Value::Data> decodeDataForKey(std::string_view key) const;
    std::optional<Date> decodeDateForKey(std::string_view key) const;
    std::optional<Value> decodeValueForKey(std::string_view key) const;

    std::shared_ptr<Coding> decodeObjectForKey(std::string_view key);
    // nullptr (and error()) when the object is of another class.
    template <class T>
    std::shared_ptr<T> decodeObjectOfClassForKey(std::string_view key) {
        auto object = decodeObjectForKey(key);
        auto typed = std::dynamic_pointer_cast<T>(object);
        if (object && !typed)
            noteError("the object for \"" + std::string(key) + "\" has an unexpected class");
        return typed;
    }
    // The objects that decode; the others are left out (and recorded in error()).
    std::vector<std::shared_ptr<Coding>> decodeObjectsForKey(std::string_view key);

    // The first problem met while decoding objects, if any.
    const std::optional<Error>& error() const { return error_; }

    // The object archived under KeyedArchiver::kRootKey.
    template <class T>
    static Result<std::shared_ptr<T>> unarchivedObjectOfClass(std::span<const uint8_t> bytes) {
        auto unarchiver = fromData(bytes);
        if (!unarchiver.ok())
            return unarchiver.error();
        auto object = unarchiver->decodeObjectOfClassForKey<T>(KeyedArchiver::kRootKey);
        if (!object) {
            if (unarchiver->error())
                return *unarchiver->error();
            return Error(kBaseErrorDomain, kBaseErrorValueNotFound,
                         {{Error::kDescriptionKey, "The archive holds no root object."}});
        }
        return object;
    }

  private:
    explicit KeyedUnarchiver(Value archive);
    const Value& valueForKey(std::string_view key) const;
    std::shared_ptr<Coding> decodeObjectValue(const Value& value, std::string_view key);
    void noteError(const std::string& reason);

    Value archive_;
    std::vector<const Value::Dictionary*> scopes_;  // objects being decoded
    std::optional<Error> error_;
};

}  // namespace base
