/*
 * Reads an archive in place: archive_ owns the whole tree, and scopes_ points at the "$values"
 * dictionaries of the objects being decoded. fromData() turns bytes into a Value and hands it to
 * fromValue(), which checks the header before an unarchiver exists. Decode calls then look their
 * key up in the innermost scope. For an object, decodeObjectValue() finds the factory for the
 * class, pushes the object's scope and runs the factory, which calls back into the same
 * unarchiver.
 */
#include "base/KeyedUnarchiver.h"

#include <map>
#include <mutex>

#include "base/ValueCoding/BinaryValue.h"

namespace base {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, KeyedUnarchiver::Factory, std::less<>> factories;
};

// Allocated once and not destroyed, so registering and decoding still work while other statics are
// torn down at exit.
Registry& registry() {
    static auto* instance = new Registry;
    return *instance;
}

Error corrupt(const std::string& reason) {
    return Error(kBaseErrorDomain, kBaseErrorCorruptArchive,
                 {{Error::kDescriptionKey,
                   "The data cannot be read: it is damaged or in an unknown format."},
                  {Error::kFailureReasonKey, reason}});
}

const Value& nullValue() {
    static const Value null;
    return null;
}

}  // namespace

// A second registration under the same name replaces the first.
void KeyedUnarchiver::registerClass(const std::string& name, Factory factory) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.factories[name] = std::move(factory);
}

KeyedUnarchiver::KeyedUnarchiver(Value archive) : archive_(std::move(archive)) {}

Result<KeyedUnarchiver> KeyedUnarchiver::fromValue(Value archive) {
    if (!archive.isDictionary())
        return corrupt("the archive is not a dictionary");
    if (archive["$archiver"] != Value(KeyedArchiver::kArchiverName)) {
        return corrupt("the archive was not written by the keyed archiver");
    }
    if (archive["$version"] != Value(KeyedArchiver::kVersion)) {
        return corrupt("unknown archive version " + archive["$version"].description());
    }
    // valueForKey() relies on this check, as it reads "$top" as a dictionary without testing it
    // again.
    if (!archive["$top"].isDictionary())
        return corrupt("the archive has no top level");
    return KeyedUnarchiver(std::move(archive));
}

Result<KeyedUnarchiver> KeyedUnarchiver::fromData(std::span<const uint8_t> bytes) {
    auto decoded = decodeBinaryValue(bytes);
    if (!decoded.ok()) {
        // Callers see the corrupt-archive code however the bytes are damaged; the decoder's own
        // error stays reachable as the underlying one.
        Error error = corrupt(decoded.error().userInfoValue(Error::kFailureReasonKey).value_or(""));
        error.setUnderlyingError(decoded.error());
        return error;
    }
    return fromValue(std::move(*decoded));
}

// The result refers into archive_ or to the shared null, so archive_ must not change while a scope
// is open. A key missing from an object is not searched for in the levels around it.
const Value& KeyedUnarchiver::valueForKey(std::string_view key) const {
    const Value::Dictionary& scope =
        scopes_.empty() ? archive_["$top"].asDictionary() : *scopes_.back();
    auto it = scope.find(key);
    return it == scope.end() ? nullValue() : it->second;
}

bool KeyedUnarchiver::containsValueForKey(std::string_view key) const {
    return !valueForKey(key).isNull();
}

bool KeyedUnarchiver::decodeBoolForKey(std::string_view key) const {
    return valueForKey(key).asBool(false);
}

int64_t KeyedUnarchiver::decodeInt64ForKey(std::string_view key) const {
    return valueForKey(key).asInt64(0);
}

double KeyedUnarchiver::decodeDoubleForKey(std::string_view key) const {
    return valueForKey(key).asDouble(0);
}

std::optional<std::string> KeyedUnarchiver::decodeStringForKey(std::string_view key) const {
    if (auto* s = valueForKey(key).getString())
        return *s;
    return std::nullopt;
}

std::optional<Value::Data> KeyedUnarchiver::decodeDataForKey(std::string_view key) const {
    if (auto* d = valueForKey(key).getData())
        return *d;
    return std::nullopt;
}

std::optional<Date> KeyedUnarchiver::decodeDateForKey(std::string_view key) const {
    return valueForKey(key).getDate();
}

std::optional<Value> KeyedUnarchiver::decodeValueForKey(std::string_view key) const {
    const Value& value = valueForKey(key);
    if (value.isNull())
        return std::nullopt;
    return value;
}

void KeyedUnarchiver::noteError(const std::string& reason) {
    // Keeps the first problem, which is nearest the cause: if an inner object's class is
    // unregistered and the outer factory then answers nullptr, error() still names the inner
    // class.
    if (!error_)
        error_ = corrupt(reason);
}

std::shared_ptr<Coding> KeyedUnarchiver::decodeObjectValue(const Value& value,
                                                           std::string_view key) {
    const std::string* name = value["$class"].getString();
    const Value::Dictionary* values = value["$values"].getDictionary();
    if (!name || !values) {
        noteError("the value for \"" + std::string(key) + "\" is not an object");
        return nullptr;
    }
    Factory factory;
    {
        // The factory is copied out and the lock released before it runs. A factory that decodes a
        // nested object comes back here, and std::mutex must not be locked twice by one thread.
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        if (auto it = r.factories.find(*name); it != r.factories.end())
            factory = it->second;
    }
    // Also catches a name registered with an empty function, which would throw if called.
    if (!factory) {
        noteError("cannot decode an object of class \"" + *name + "\"");
        return nullptr;
    }
    scopes_.push_back(values);
    struct Pop {
        std::vector<const Value::Dictionary*>& scopes;
        ~Pop() { scopes.pop_back(); }
    } pop{scopes_};
    auto object = factory(*this);
    if (!object)
        noteError("the object of class \"" + *name + "\" could not be decoded");
    return object;
}

std::shared_ptr<Coding> KeyedUnarchiver::decodeObjectForKey(std::string_view key) {
    const Value& value = valueForKey(key);
    if (value.isNull())
        return nullptr;
    return decodeObjectValue(value, key);
}

std::vector<std::shared_ptr<Coding>> KeyedUnarchiver::decodeObjectsForKey(std::string_view key) {
    std::vector<std::shared_ptr<Coding>> objects;
    const Value& value = valueForKey(key);
    // A missing list gives an empty result and no error; a value of another type gives an empty
    // result and an error.
    if (!value.isArray()) {
        if (!value.isNull())
            noteError("the value for \"" + std::string(key) + "\" is not a list");
        return objects;
    }
    for (const Value& item : value.asArray()) {
        if (auto object = decodeObjectValue(item, key))
            objects.push_back(std::move(object));
    }
    return objects;
}

}  // namespace base
