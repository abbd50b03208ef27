/*
 * Reads health samples from a CSV or JSON stream one record at a time, so that a long import never
 * sits in memory whole. Both readers turn a record into a JSON object, and deliver() builds a
 * validated sample from it and passes it to the caller's consumer. Rows of a CSV and the events of
 * a streaming JSON parser therefore go through the same field checks. Any problem is thrown as a
 * ReadError carrying a line number, and guarded() turns it into the returned Problem. Reading
 * stops at the first problem, by which time the samples before it have already been consumed.
 */
#include "healthstore/SampleFileReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/Assert.h"
#include "base/Json.h"
#include "base/UUID.h"
#include "base/Value.h"
#include "health/PVCategorySample.h"
#include "health/PVCategoryType.h"
#include "health/PVCorrelation.h"
#include "health/PVCorrelationType.h"
#include "health/PVObjectValidation.h"
#include "health/PVQuantitySample.h"
#include "health/PVQuantityType.h"
#include "health/PVWorkout.h"
#include "health/PVWorkoutType.h"

namespace healthstore {

using health::PVSamplePtr;
using nlohmann::json;

namespace {

// Counted in characters by quoted(), not in bytes, so a cut never falls inside a multi-byte
// sequence.
constexpr size_t kQuotedCharacters = 80;

// Not derived from std::exception, so a handler for library exceptions does not catch it and its
// line survives up to the guarded() that ends the read.
struct ReadError {
    int line;
    std::string message;
};

// Being noreturn lets callers use it as the last statement of a function that returns a value, as
// categoryValueOf() does, and dereference a pointer right after the check that calls it.
[[noreturn]] void fail(int line, std::string message) {
    throw ReadError{line, std::move(message)};
}

std::string lowercase(std::string text) {
    // The character passes through unsigned char because std::tolower is undefined for negative
    // values other than EOF, which a plain char above 0x7F can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The length of the well-formed UTF-8 sequence at text[at], 0 when there is none.
size_t utf8SequenceLength(std::string_view text, size_t at) {
    // Bytes are compared as unsigned, otherwise a lead byte such as 0xC3 could be negative and the
    // range tests below would go wrong.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    if (first < 0x80)
        return 1;
    size_t length = 0;
    uint32_t code = 0, minimum = 0;
    // The high bits of the first byte give the length, and its remaining bits start the code
    // point. The minimum is the smallest code point that needs this length. For C3 A9: length 2,
    // code 0x03, then (0x03 << 6) | 0x29 = 0xE9, which is at least 0x80, so the answer is 2.
    if ((first & 0xE0) == 0xC0) {
        length = 2, code = first & 0x1F, minimum = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3, code = first & 0x0F, minimum = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4, code = first & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // Must come before the loop, which reads the following bytes without checking the end of the
    // text.
    if (at + length > text.size())
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Refuses overlong forms, code points past the Unicode range and UTF-16 surrogates. C0 80
    // decodes to 0, below the minimum of 0x80, so it is not well formed although its bit patterns
    // fit.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// ---- the lines of a record's objects, beside its data

// Where each object and list of a record began, mirroring its tree, so a
// problem inside a correlation's member names the member's line.
struct LineTree {
    int line = 0;
    // A record's fields are found by key and list entries by index. SampleStreamHandler::place()
    // adds an entry for scalars too, so items stays parallel to the JSON list it mirrors.
    std::map<std::string, LineTree, std::less<>> fields;
    std::vector<LineTree> items;
};

// ---- building objects from one record (a JSON object or a CSV row made into one)

using KeySet = std::set<std::string, std::less<>>;

std::string fieldName(const char* key) {
    return std::string("field \"") + key + "\"";
}

// Typed access to one JSON object, where each refusal names the object's line. It refers to the
// record without owning it, so the record must outlive the reader. The allowed set may stay null
// as long as checkKeys() is not called.
struct RecordReader {
    const json& record;
    int line;
    const KeySet* allowed = nullptr;

    // Refuses misspelt or misplaced fields instead of dropping them silently. A key is checked
    // even when its value is null.
    void checkKeys() const {
        for (auto it = record.begin(); it != record.end(); ++it) {
            if (!allowed->count(it.key()))
                fail(line, "unknown field " + SampleFileReader::quoted(it.key()));
        }
    }

    // A null value counts as an absent field, so {"end": null} behaves like a record without
    // "end". The required checks of the other readers build on this.
    const json* find(const char* key) const {
        auto it = record.find(key);
        if (it == record.end() || it->is_null())
            return nullptr;
        return &*it;
    }

    // An optional field that is absent gives an empty string, the same answer as a field holding
    // "". Callers that must tell the two apart call find() first.
    std::string string(const char* key, bool required) const {
        const json* value = find(key);
        if (!value) {
            if (required)
                fail(line, "missing " + fieldName(key));
            return {};
        }
        if (!value->is_string())
            fail(line, fieldName(key) + " must be text");
        return value->get<std::string>();
    }

    // Never gives an empty optional when required is true, since a missing field throws. That is
    // why callers may dereference the result of a required read directly.
    std::optional<double> number(const char* key, bool required) const {
        const json* value = find(key);
        if (!value) {
            if (required)
                fail(line, "missing " + fieldName(key));
            return std::nullopt;
        }
        if (!value->is_number())
            fail(line, fieldName(key) + " must be a number");
        const double number = value->get<double>();
        if (!std::isfinite(number))
            fail(line, fieldName(key) + " must be a finite number");
        return number;
    }

    // A whole number the store can keep (a JSON integer past 64 bits is refused, not wrapped).
    std::optional<int64_t> integer(const json& value) const {
        // Unsigned is tested first because the library's is_number_integer() is also true for
        // unsigned values. 9223372036854775808 (2^63) is one more than int64_t holds, so it gives
        // nullopt, while 9223372036854775807 is returned.
        if (value.is_number_unsigned()) {
            if (value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                return std::nullopt;
            return static_cast<int64_t>(value.get<uint64_t>());
        }
        if (value.is_number_integer())
            return value.get<int64_t>();
        return std::nullopt;
    }

    // Always a required field; callers with an optional date test find() beforehand.
    base::Date date(const char* key) const {
        const std::string text = string(key, true);
        auto date = base::Date::fromISO8601(text);
        if (!date)
            fail(line,
                 fieldName(key) + " is not an ISO 8601 date: " + SampleFileReader::quoted(text));
        return *date;
    }
};

// Finds the type by code when the value is a whole number and by identifier when it is text. A
// code that does not fit 64 bits leaves the type null and so ends in the same "unknown type"
// problem as a code the lookup does not know. The result is never null and always a sample type.
health::PVObjectTypePtr typeOf(const RecordReader& reader) {
    const json* value = reader.find("type");
    if (!value)
        fail(reader.line, "missing field \"type\"");
    health::PVObjectTypePtr type;
    if (value->is_number_integer()) {
        if (auto code = reader.integer(*value))
            type = health::PVObjectType::dataTypeWithCode(*code);
    } else if (value->is_string()) {
        type = health::PVObjectType::typeForIdentifier(value->get_ref<const std::string&>());
    } else {
        fail(reader.line, "field \"type\" must be a type identifier or a data-type code");
    }
    if (!type)
        fail(reader.line,
             "unknown type " + (value->is_string()
                                    ? SampleFileReader::quoted(value->get_ref<const std::string&>())
                                    : value->dump()));
    if (!type->isSampleType())
        fail(reader.line, "type " + type->identifier() + " has no samples");
    return type;
}

// An absent or empty unit means the fallback, while a unit that does not parse is an error and
// does not fall back.
health::PVUnit unitOf(const RecordReader& reader, const char* key, const health::PVUnit& fallback) {
    const std::string text = reader.string(key, false);
    if (text.empty())
        return fallback;
    auto unit = health::PVUnit::parse(text);
    if (!unit)
        fail(reader.line, "unknown unit " + SampleFileReader::quoted(text));
    return *unit;
}

// Reads a nested amount such as {"value": 250, "unit": "kcal"}. An absent field gives nullopt, but
// once the object is there its "value" is required and only the unit may be left out.
std::optional<health::PVQuantity> quantityField(const RecordReader& reader,
                                                const char* key,
                                                const health::PVUnit& fallbackUnit) {
    const json* value = reader.find(key);
    if (!value)
        return std::nullopt;
    if (!value->is_object())
        fail(reader.line, fieldName(key) + " must be {\"value\": …, \"unit\": …}");
    static const KeySet keys = {"value", "unit"};
    // The inner reader keeps the record's line, so a problem inside the amount is reported at the
    // start of the record.
    RecordReader inner{*value, reader.line, &keys};
    inner.checkKeys();
    return health::PVQuantity(unitOf(inner, "unit", fallbackUnit), *inner.number("value", true));
}

health::PVSource::Kind sourceKindOf(const RecordReader& reader) {
    static const std::map<std::string, health::PVSource::Kind> kinds = {
        {"application", health::PVSource::Kind::Application},
        {"localDevice", health::PVSource::Kind::LocalDevice},
        {"pairedWatch", health::PVSource::Kind::PairedWatch},
        {"connectedGym", health::PVSource::Kind::ConnectedGym},
        {"system", health::PVSource::Kind::System},
    };
    const std::string text = reader.string("sourceKind", false);
    // Without a kind the source counts as an application; an unknown kind is refused with the list
    // of accepted names.
    if (text.empty())
        return health::PVSource::Kind::Application;
    auto it = kinds.find(text);
    if (it == kinds.end())
        fail(reader.line, "unknown source kind " + SampleFileReader::quoted(text) +
                              " (application, localDevice, pairedWatch, connectedGym, system)");
    return it->second;
}

std::optional<health::PVDevice> deviceOf(const RecordReader& reader) {
    const json* value = reader.find("device");
    if (!value)
        return std::nullopt;
    if (!value->is_object())
        fail(reader.line, "field \"device\" must be an object");
    static const KeySet keys = {"name",
                                "manufacturer",
                                "model",
                                "hardwareVersion",
                                "firmwareVersion",
                                "softwareVersion",
                                "localIdentifier",
                                "UDIDeviceIdentifier"};
    RecordReader inner{*value, reader.line, &keys};
    inner.checkKeys();
    // Keeps an absent text apart from an empty one: without the find() test both would come back
    // as "". An absent field becomes nullopt, while {"name": ""} stays an empty name.
    auto text = [&](const char* key) -> health::PVDevice::Text {
        if (!inner.find(key))
            return std::nullopt;
        return inner.string(key, true);
    };
    return health::PVDevice(text("name"), text("manufacturer"), text("model"),
                            text("hardwareVersion"), text("firmwareVersion"),
                            text("softwareVersion"), text("localIdentifier"),
                            text("UDIDeviceIdentifier"));
}

// Accepts the number itself or the name that type.values() pairs with it. A number is returned as
// given, without looking it up in that table. A real such as 1.0 is neither a whole number nor a
// name and is refused.
int64_t categoryValueOf(const RecordReader& reader, const health::PVCategoryType& type) {
    const json* value = reader.find("value");
    if (!value)
        fail(reader.line, "missing field \"value\"");
    if (value->is_number_integer()) {
        if (auto number = reader.integer(*value))
            return *number;
        fail(reader.line, "the value " + value->dump() + " is out of range");
    }
    if (value->is_string()) {
        for (const auto& [number, name] : type.values()) {
            if (name == value->get<std::string>())
                return number;
        }
        fail(reader.line, SampleFileReader::quoted(value->get<std::string>()) +
                              " is not a value of " + type.identifier());
    }
    fail(reader.line,
         "the value of a " + type.identifier() + " sample is a whole number or a name");
}

// Takes a number as given, or searches the defined activity types for a matching name.
health::PVWorkoutActivityType activityTypeOf(const RecordReader& reader) {
    const json* value = reader.find("activityType");
    if (!value)
        fail(reader.line, "missing field \"activityType\"");
    if (value->is_number_integer()) {
        if (auto number = reader.integer(*value))
            return *number;
        fail(reader.line, "the activity type " + value->dump() + " is out of range");
    }
    if (value->is_string()) {
        const std::string name = value->get<std::string>();
        // A name matches in full or without its prefix: if the known name is
        // "PVWorkoutActivityTypeRunning", both that text and "Running" are accepted. The
        // comparison is case-sensitive. Types without a known name never match.
        auto matches = [&](health::PVWorkoutActivityType type) {
            auto known = health::PVWorkoutActivityNameForActivityType(type);
            return known && (*known == name || *known == "PVWorkoutActivityType" + name);
        };
        for (auto type = health::PVWorkoutActivityFirstType();
             type <= health::PVWorkoutActivityLastDefinedType(); ++type) {
            if (matches(type))
                return type;
        }
        // Tried apart from the loop, so that it is found whether or not its number lies between
        // the first and the last defined type.
        if (matches(health::PVWorkoutActivityTypeOther))
            return health::PVWorkoutActivityTypeOther;
        fail(reader.line, "unknown activity type " + SampleFileReader::quoted(name));
    }
    fail(reader.line, "field \"activityType\" must be a number or a name");
}

// Absent gives nullopt; a value that is not text and text that does not parse share one problem
// message.
std::optional<base::UUID> uuidField(const RecordReader& reader, const char* key) {
    const json* value = reader.find(key);
    if (!value)
        return std::nullopt;
    auto uuid =
        value->is_string() ? base::UUID::fromString(value->get<std::string>()) : std::nullopt;
    if (!uuid)
        fail(reader.line, fieldName(key) + " is not a UUID");
    return uuid;
}

// The fields that records of every kind may have, plus those of one kind. Each branch of
// makeSample() keeps its set in a static, so it is built once.
KeySet keysWith(std::initializer_list<const char*> more) {
    KeySet keys = {"type",       "start",      "end",         "uuid",   "source",
                   "sourceName", "sourceKind", "productType", "device", "metadata"};
    keys.insert(more.begin(), more.end());
    return keys;
}

// The largest count a double holds exactly and an int64_t can take.
constexpr double kMaximumCount = 9007199254740992.0;

// Declared ahead because a correlation's members are samples themselves: makeSample() calls back
// into this function for each of them.
PVSamplePtr sampleFromRecord(const json& record, const LineTree& lines);

// Builds the sample in three steps: the fields shared by all kinds, then the object of the type's
// kind, then identity and source. The finished sample is validated last. The base reader has no
// allowed set, so each kind makes its own reader over the same record to check the keys.
PVSamplePtr makeSample(const RecordReader& base, const LineTree& lines) {
    const int line = base.line;
    const auto type = typeOf(base);
    const base::Date start = base.date("start");
    // A record without "end" describes a single moment, so it ends when it starts.
    const base::Date end = base.find("end") ? base.date("end") : start;
    auto device = deviceOf(base);

    health::PVMetadata metadata;
    if (const json* value = base.find("metadata")) {
        if (!value->is_object())
            fail(line, "field \"metadata\" must be an object");
        metadata = base::fromJSONObject(*value);
    }

    PVSamplePtr sample;
    switch (type->kind()) {
        case health::PVObjectTypeKind::Quantity: {
            // Of the four kinds, only quantity and category records may carry "workout", which
            // deliver() reads. On a correlation or a workout the field is refused as unknown.
            static const KeySet keys = keysWith({"value", "unit", "count", "workout"});
            RecordReader reader{base.record, line, &keys};
            reader.checkKeys();
            // The cast result is used without a null test, so a type's kind() must agree with its
            // class. The same holds for the category branch below.
            auto quantityType = std::dynamic_pointer_cast<const health::PVQuantityType>(type);
            const health::PVUnit unit = unitOf(reader, "unit", quantityType->canonicalUnit());
            const double value = *reader.number("value", true);
            int64_t count = 1;
            if (auto number = reader.number("count", false)) {
                // The count arrives as a double, so 3.0 is accepted as 3 while 0, 3.5 and anything
                // above 2^53 are refused. The range test comes before the cast because converting
                // a double that int64_t cannot hold is undefined.
                if (*number < 1 || *number > kMaximumCount || *number != std::floor(*number))
                    fail(line, "field \"count\" must be a whole number from 1 to 2^53");
                count = static_cast<int64_t>(*number);
            }
            sample = health::PVQuantitySample::quantitySampleWithType(
                quantityType, health::PVQuantity(unit, value), start, end, metadata, device, count);
            break;
        }
        case health::PVObjectTypeKind::Category: {
            static const KeySet keys = keysWith({"value", "workout"});
            RecordReader reader{base.record, line, &keys};
            reader.checkKeys();
            auto categoryType = std::dynamic_pointer_cast<const health::PVCategoryType>(type);
            sample = health::PVCategorySample::categorySampleWithType(
                categoryType, categoryValueOf(reader, *categoryType), start, end, metadata, device);
            break;
        }
        case health::PVObjectTypeKind::Correlation: {
            static const KeySet keys = keysWith({"objects"});
            RecordReader reader{base.record, line, &keys};
            reader.checkKeys();
            const json* objects = reader.find("objects");
            if (!objects || !objects->is_array() || objects->empty())
                fail(line, "a correlation needs \"objects\": a list of its member samples");
            // The members' lines sit under the same key in the line tree as the members do in the
            // record.
            const LineTree* memberLines = nullptr;
            if (auto it = lines.fields.find("objects"); it != lines.fields.end())
                memberLines = &it->second;
            health::PVSampleArray members;
            for (size_t i = 0; i < objects->size(); ++i) {
                // When no line is known for a member, its problems are reported at the line of the
                // correlation.
                LineTree fallback{line, {}, {}};
                const LineTree& member =
                    memberLines && i < memberLines->items.size() ? memberLines->items[i] : fallback;
                // Members go through the whole of makeSample(), including its validation, so the
                // first bad member refuses the entire correlation.
                members.push_back(sampleFromRecord((*objects)[i], member));
            }
            sample = health::PVCorrelation::correlationWithType(
                std::dynamic_pointer_cast<const health::PVCorrelationType>(type), start, end,
                members, metadata, device);
            break;
        }
        case health::PVObjectTypeKind::Workout: {
            static const KeySet keys =
                keysWith({"activityType", "duration", "totalEnergyBurned", "totalDistance"});
            RecordReader reader{base.record, line, &keys};
            reader.checkKeys();
            // An absent duration is passed on as 0. The two totals are passed on as nullopt when
            // absent, and read as kcal and m when they name no unit.
            const double duration = reader.number("duration", false).value_or(0);
            sample = health::PVWorkout::workoutWithActivityType(
                activityTypeOf(reader), start, end, duration,
                quantityField(reader, "totalEnergyBurned", health::PVUnit::unitFromString("kcal")),
                quantityField(reader, "totalDistance", health::PVUnit::unitFromString("m")),
                metadata, device);
            break;
        }
        default:
            fail(line, "samples of " + type->identifier() + " cannot be imported");
    }

    // Set before the validation below, so that the sample is checked in its final state.
    if (auto uuid = uuidField(base, "uuid"))
        sample->_setUUID(*uuid);

    // The source revision is set only when a bundle is named; otherwise the sample keeps what its
    // constructor gave it. The name falls back to the bundle. The dependent fields are refused on
    // their own, because without "source" they would be lost without notice.
    const std::string bundle = base.string("source", false);
    if (!bundle.empty()) {
        std::string name = base.string("sourceName", false);
        std::optional<std::string> productType;
        if (base.find("productType"))
            productType = base.string("productType", true);
        sample->_setSourceRevision(health::PVSourceRevision(
            health::PVSource(name.empty() ? bundle : name, bundle, sourceKindOf(base)),
            std::nullopt, productType));
    } else if (base.find("sourceName") || base.find("sourceKind") || base.find("productType")) {
        fail(line, "\"sourceName\", \"sourceKind\" and \"productType\" need \"source\"");
    }

    // Runs after identity and source are in place, and turns the validation's error into a problem
    // of this record's line.
    if (auto error = health::PVValidateObjectForSave(*sample))
        fail(line, error->localizedDescription());
    return sample;
}

// The object test comes first because RecordReader looks up keys and expects an object.
PVSamplePtr sampleFromRecord(const json& record, const LineTree& lines) {
    if (!record.is_object())
        fail(lines.line, "a sample must be a JSON object");
    return makeSample(RecordReader{record, lines.line}, lines);
}

// Builds the record's sample and hands it over. Whatever the sample's
// constructors or the JSON library refuse becomes a problem of the line.
void deliver(const json& record,
             const LineTree& lines,
             const SampleFileReader::Consumer& consumer,
             const char* onlyKinds = nullptr) {
    SampleFileReader::Record read;
    read.line = lines.line;
    try {
        RecordReader reader{record, lines.line};
        // The text serves both as a switch and as the start of the message. CSV passes it, so a
        // row with a correlation or workout type is refused by kind before makeSample() can
        // complain about missing fields. JSON passes nothing and allows all kinds.
        if (onlyKinds) {
            auto type = typeOf(reader);
            if (type->kind() != health::PVObjectTypeKind::Quantity &&
                type->kind() != health::PVObjectTypeKind::Category)
                fail(lines.line,
                     std::string(onlyKinds) + type->identifier() + " samples need JSON");
        }
        read.sample = sampleFromRecord(record, lines);
        read.workout = uuidField(reader, "workout");
    } catch (const ReadError&) {
        // Passed on unchanged, because it may name the line of a correlation's member, which is
        // more exact than the record's line used below.
        throw;
    } catch (const std::exception& error) {
        fail(lines.line, std::string("the sample cannot be read: ") + error.what());
    }
    // Called outside the try block, so an exception thrown by the consumer is not reported as an
    // unreadable sample. A text returned by the consumer stops the import at this line.
    if (auto problem = consumer(read))
        fail(lines.line, *problem);
}

// ---- JSON

// The parser's place in the file: the line of the last character it took.
struct LinePosition {
    // The line that the next character will be on, whereas lastCharacterLine stays with the
    // character already taken. The two differ just after a line break.
    int line = 1;
    int lastCharacterLine = 1;
};

// Walks a stream and counts its lines, so the parser's handler knows where it is.
class LineCountingIterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = char;

    LineCountingIterator() = default;
    LineCountingIterator(std::istream& in, LinePosition* position) : at_(in), position_(position) {}
    char operator*() const { return *at_; }
    LineCountingIterator& operator++() {
        position_->lastCharacterLine = position_->line;
        if (*at_ == '\n')
            ++position_->line;
        ++at_;
        return *this;
    }
    LineCountingIterator operator++(int) {
        auto copy = *this;
        ++*this;
        return copy;
    }
    // Compares only the stream positions, which is what makes a default-constructed iterator work
    // as the end of the file.
    bool operator==(const LineCountingIterator& other) const { return at_ == other.at_; }

  private:
    std::istreambuf_iterator<char> at_;
    // Points at a position owned by the caller, so the copies the parser makes of the iterator all
    // advance the same count.
    LinePosition* position_ = nullptr;
};

// Takes the parser's events for the whole file, builds one sample record
// at a time (with its lines beside it, never inside the data) and hands each
// over when its "}" is read.
class SampleStreamHandler {
  public:
    // Keeps references to both arguments, so they must outlive the handler.
    SampleStreamHandler(const LinePosition& position, const SampleFileReader::Consumer& consumer)
        : position_(position), consumer_(consumer) {}

    // Each event answers true to go on and false to stop the parser. Nulls are stored in the
    // record like other scalars, and it is RecordReader::find() that later treats them as absent.
    bool null() { return scalar(nullptr); }
    bool boolean(bool value) { return scalar(value); }
    bool number_integer(json::number_integer_t value) { return scalar(value); }
    bool number_unsigned(json::number_unsigned_t value) { return scalar(value); }
    bool number_float(json::number_float_t value, const json::string_t&) { return scalar(value); }
    bool string(json::string_t& value) { return scalar(std::move(value)); }
    bool binary(json::binary_t& value) { return scalar(json::binary(std::move(value))); }

    bool start_object(std::size_t) {
        return guarded([&] {
            // The meaning of a "{" depends on the place: the wrapper object, a new sample, or an
            // object inside a sample. After "samples" a list is expected, so an object there is
            // refused.
            switch (where_) {
                case Where::Top:
                    where_ = Where::InTopObject;
                    topLine_ = line();
                    break;
                case Where::InSamples:
                    where_ = Where::InRecord;
                    open(json::object());
                    break;
                case Where::InRecord:
                    open(json::object());
                    break;
                default:
                    notAnImport();
            }
        });
    }
    bool key(json::string_t& name) {
        return guarded([&] {
            if (where_ == Where::InTopObject) {
                if (name != "samples")
                    fail(line(), "unknown field " + SampleFileReader::quoted(name));
                // Still known after the first list has closed, when where_ is InTopObject again.
                if (sawSamples_)
                    fail(line(), "the field \"samples\" is given twice");
                sawSamples_ = true;
                where_ = Where::AwaitingSamples;
                return;
            }
            // Inside a record the innermost open container is an object whenever a key arrives, so
            // its value can be indexed by name.
            json& object = *open_.back().value;
            // Refused rather than letting the second value quietly replace the first.
            if (object.contains(name))
                fail(line(), "the field " + SampleFileReader::quoted(name) + " is given twice");
            // Creates the entry now and remembers where its value goes. The value is the very next
            // event, so a nested object can overwrite slot_ with its own keys without harm.
            slot_ = &object[name];
            slotLines_ = &open_.back().lines->fields[name];
        });
    }
    bool end_object() {
        return guarded([&] {
            if (where_ == Where::InTopObject) {
                // Catches an empty wrapper {} and points at the line where it began, not where it
                // closed.
                if (!sawSamples_)
                    fail(topLine_, "a JSON import is {\"samples\": [ … ]} or a list of samples");
                where_ = Where::Done;
                return;
            }
            close();
        });
    }
    bool start_array(std::size_t) {
        return guarded([&] {
            switch (where_) {
                case Where::Top:
                    topIsList_ = true;
                    where_ = Where::InSamples;
                    break;
                case Where::AwaitingSamples:
                    where_ = Where::InSamples;
                    break;
                case Where::InSamples:
                    fail(line(), "a sample must be a JSON object");
                case Where::InRecord:
                    open(json::array());
                    break;
                default:
                    notAnImport();
            }
        });
    }
    bool end_array() {
        return guarded([&] {
            if (where_ == Where::InSamples) {
                // A bare list is the whole file, while a list under "samples" must still be
                // followed by the wrapper's closing brace.
                where_ = topIsList_ ? Where::Done : Where::InTopObject;
                return;
            }
            close();
        });
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        std::string message = error.what();
        // "[json.exception.parse_error.101] parse error at line 3, column 5: …" -> the part
        // after ": ".
        if (auto colon = message.find(": "); colon != std::string::npos)
            message = message.substr(colon + 2);
        // "…; last read: '<the text>'" repeats the file's text, at any length.
        constexpr std::string_view kLastRead = "; last read: '";
        // The repeated text is taken out of its quotes and put back through quoted(), which limits
        // its length and replaces malformed bytes.
        if (auto at = message.find(kLastRead); at != std::string::npos) {
            std::string_view token(message);
            token = token.substr(at + kLastRead.size());
            if (!token.empty() && token.back() == '\'')
                token.remove_suffix(1);
            message = message.substr(0, at) + "; last read: " + SampleFileReader::quoted(token);
        }
        problem = ReadError{line(), "malformed JSON: " + message};
        return false;
    }

    // Set when a handler or the parser stops the read; readJSONOrThrow() looks at it after
    // parsing.
    std::optional<ReadError> problem;

  private:
    // A wrapped file goes Top, InTopObject, AwaitingSamples, InSamples, then InTopObject and Done
    // at the end. A bare list goes from Top straight to InSamples and from there to Done. In both,
    // each sample switches to InRecord and back.
    enum class Where { Top, InTopObject, AwaitingSamples, InSamples, InRecord, Done };
    struct Open {
        json* value;
        LineTree* lines;
    };

    int line() const { return position_.lastCharacterLine; }

    [[noreturn]] void notAnImport() {
        fail(line(), "a JSON import is {\"samples\": [ … ]} or a list of samples");
    }

    // Keeps a ReadError from being thrown through the parser: it is stored in problem and false
    // tells the parser to stop. Other exceptions are not caught here.
    template <class F>
    bool guarded(F&& body) {
        try {
            body();
            return true;
        } catch (ReadError& error) {
            problem = std::move(error);
            return false;
        }
    }

    // Scalars are welcome only inside a record. Directly in the list they are a bad sample, and at
    // any other place the file does not have the shape of an import.
    bool scalar(json value) {
        return guarded([&] {
            switch (where_) {
                case Where::InRecord:
                    place(std::move(value));
                    break;
                case Where::InSamples:
                    fail(line(), "a sample must be a JSON object");
                default:
                    notAnImport();
            }
        });
    }

    // Where a new value goes: the record itself, the end of the open list,
    // or the slot of the last key; with its line in the same place of the tree.
    Open place(json value) {
        // Nothing is open only when a new record starts, since scalars reach this function only
        // inside one. For {"type": 5, "objects": [{…}]}, the outer object becomes record_, 5 and
        // the list go to the slots of their keys, and the inner object is appended to the list.
        if (open_.empty()) {
            record_ = std::move(value);
            recordLines_ = LineTree{line(), {}, {}};
            return {&record_, &recordLines_};
        }
        Open& parent = open_.back();
        if (parent.value->is_array()) {
            // Appending may move the list's earlier elements, but those are closed by now. The
            // pointers in open_ lead only to containers still being filled, and a list gets no new
            // element while one inside it is open.
            parent.value->push_back(std::move(value));
            parent.lines->items.push_back(LineTree{line(), {}, {}});
            return {&parent.value->back(), &parent.lines->items.back()};
        }
        *slot_ = std::move(value);
        slotLines_->line = line();
        return {slot_, slotLines_};
    }
    void open(json value) { open_.push_back(place(std::move(value))); }
    // Ends the innermost object or list. When it was the outermost one, the record is complete and
    // is delivered; a problem found there goes back through guarded() and stops the parser.
    void close() {
        open_.pop_back();
        if (!open_.empty())
            return;
        // The state returns to the list, so the next event may start another record or end the
        // list.
        where_ = Where::InSamples;
        deliver(record_, recordLines_, consumer_);
        // Releases the delivered record, so the memory in use follows the size of one sample and
        // not of the file.
        record_ = nullptr;
        recordLines_ = {};
    }

    const LinePosition& position_;
    const SampleFileReader::Consumer& consumer_;
    Where where_ = Where::Top;
    bool topIsList_ = false, sawSamples_ = false;
    int topLine_ = 1;
    json record_;
    LineTree recordLines_;
    std::vector<Open> open_;
    json* slot_ = nullptr;
    LineTree* slotLines_ = nullptr;
};

// The position is declared before the handler, which refers to it, and both live until the parser
// has finished.
void readJSONOrThrow(std::istream& in, const SampleFileReader::Consumer& consumer) {
    LinePosition position;
    SampleStreamHandler handler(position, consumer);
    const bool parsed =
        json::sax_parse(LineCountingIterator(in, &position), LineCountingIterator(), &handler);
    // Looked at before the parser's own answer, because a stop requested by the handler also makes
    // that answer false, and the stored problem says why.
    if (handler.problem)
        throw *handler.problem;
    if (!parsed)
        fail(position.lastCharacterLine, "malformed JSON");
}

// ---- CSV

// Splits one line into fields: commas separate, double quotes enclose a field
// that holds commas or quotes ("" is a quote inside one).
std::vector<std::string> splitCSVLine(std::string_view text, int line) {
    // Starts with one empty field, so a text without commas gives one field and a trailing comma
    // adds an empty one. For a,"b,""c""",d the fields are a, then b,"c" and then d.
    std::vector<std::string> fields(1);
    // wasQuoted remembers that the current field had quotes even after they closed. It is needed
    // for "", where the field is still empty but nothing more may follow.
    bool quoted = false, wasQuoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // A doubled quote must be recognised before a single one, otherwise its first half
            // would close the field. The extra step skips the second half.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            // A quote may only open a field, so even a space between the comma and the quote is
            // refused: trimming happens after the split.
            if (!fields.back().empty() || wasQuoted)
                fail(line, "a quote inside an unquoted field (enclose the whole field in quotes)");
            quoted = wasQuoted = true;
        } else if (c == ',') {
            fields.emplace_back();
            wasQuoted = false;
        } else {
            if (wasQuoted)
                fail(line, "text after a closing quote");
            fields.back() += c;
        }
    }
    if (quoted)
        fail(line, "a quoted field is not closed on its line");
    return fields;
}

// Text of nothing but whitespace gives an empty view. The result points into the argument, so that
// must stay alive.
std::string_view trimmed(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number as people write it: [+-]digits[.digits][(e|E)[+-]digits].
// Hexadecimal, infinities, "nan" and stray text are not numbers here.
bool isDecimalNumber(std::string_view text, bool& whole) {
    // Checks the form only, without computing a value. The index must reach the end of the text,
    // so "12 kg" and "0x1F" fail. The out value means something only when the answer is true.
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i, ++digits;
    whole = true;
    if (i < text.size() && text[i] == '.') {
        // A point or an exponent makes the number not whole, whatever its value: "1.0" and "1e3"
        // are both reported as not whole.
        whole = false;
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++digits;
    }
    // Digits on either side of the point are enough, so "5." and ".5" pass while "." and "-" do
    // not.
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        whole = false;
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        size_t exponent = 0;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++exponent;
        if (exponent == 0)
            return false;
    }
    return i == text.size();
}

// A CSV value: a whole number (for category values) when it is one and fits,
// any other decimal number as a double, otherwise the text (a category
// value's name). A number past the range of a double is refused.
json csvValue(const std::string& field, int line) {
    bool whole = false;
    if (!isDecimalNumber(field, whole))
        return field;
    // std::from_chars does not accept a leading plus sign, so it is stepped over. Reading field[0]
    // is fine because an accepted number has at least one digit.
    const char* first = field.data() + (field[0] == '+' ? 1 : 0);
    const char* last = field.data() + field.size();
    // "+72" gives the integer 72. "9223372036854775808" does not fit int64_t and falls through to
    // the double below. "72.5" goes there directly, and "1e999" is refused there.
    if (whole) {
        int64_t integer = 0;
        auto [end, error] = std::from_chars(first, last, integer);
        if (error == std::errc() && end == last)
            return integer;
    }
    double real = 0;
    auto [end, error] = std::from_chars(first, last, real);
    if (error != std::errc() || end != last || !std::isfinite(real))
        fail(line, "the value " + SampleFileReader::quoted(field) + " is out of range");
    return real;
}

// The first line that is neither blank nor a comment is the header, and each later one is a
// sample. Fields are matched to the header by position, so columns may come in any order.
void readCSVOrThrow(std::istream& in, const SampleFileReader::Consumer& consumer) {
    static const std::set<std::string, std::less<>> kColumns = {
        "type", "start", "end", "value", "unit", "source", "sourceName", "sourceKind", "uuid"};
    std::vector<std::string> header;
    int line = 0;
    std::string text;
    while (std::getline(in, text)) {
        // Blank and comment lines count too, so that reported lines agree with those of a text
        // editor.
        ++line;
        std::string_view row = text;
        // Spreadsheets often start their files with a byte-order mark.
        if (line == 1 && row.substr(0, 3) == "\xEF\xBB\xBF")
            row.remove_prefix(3);
        // std::getline removes only the line feed, so files with CRLF line ends leave a carriage
        // return behind.
        if (!row.empty() && row.back() == '\r')
            row.remove_suffix(1);
        // The blank test comes first, since front() must not be called on an empty row. Only a #
        // in the very first column makes a comment.
        if (trimmed(row).empty() || row.front() == '#')
            continue;

        std::vector<std::string> fields = splitCSVLine(row, line);
        for (size_t i = 0; i < fields.size(); ++i) {
            fields[i] = std::string(trimmed(fields[i]));
            // Checked before the text goes into a JSON value, because the library throws when it
            // has to write out malformed UTF-8. Until the header is known, and for fields beyond
            // it, the message names the column by number, counted from 1.
            if (!base::Value::isValidUTF8(fields[i]))
                fail(line, (header.size() > i ? "field \"" + header[i] + "\""
                                              : "column " + std::to_string(i + 1)) +
                               " is not UTF-8 text: " + SampleFileReader::quoted(fields[i]));
        }
        if (header.empty()) {
            for (const auto& name : fields) {
                if (!kColumns.count(name))
                    fail(line, "unknown column " + SampleFileReader::quoted(name));
                if (std::count(fields.begin(), fields.end(), name) > 1)
                    fail(line, "the column \"" + name + "\" is given twice");
            }
            // "end" and "unit" may be missing: makeSample() then uses the start date and the
            // type's canonical unit.
            for (const char* required : {"type", "start", "value"}) {
                if (std::find(fields.begin(), fields.end(), required) == fields.end())
                    fail(line, std::string("the header lacks the column \"") + required + "\"");
            }
            header = std::move(fields);
            continue;
        }
        // Refused because a missing or extra comma would shift the later values into the wrong
        // columns.
        if (fields.size() != header.size())
            fail(line, "expected " + std::to_string(header.size()) + " fields, found " +
                           std::to_string(fields.size()));

        json record = json::object();
        for (size_t i = 0; i < header.size(); ++i) {
            std::string& field = fields[i];
            // An empty cell is left out of the record, so it counts as an absent field and the
            // usual defaults apply. An empty value cell is caught after the loop.
            if (field.empty())
                continue;
            const std::string& name = header[i];
            if (name == "value") {
                record[name] = csvValue(field, line);
            } else if (name == "type" && std::all_of(field.begin(), field.end(), isDigit)) {
                // A data-type code; one past 64 bits names no type.
                int64_t code = 0;
                auto [end, error] =
                    std::from_chars(field.data(), field.data() + field.size(), code);
                if (error != std::errc())
                    fail(line, "unknown type " + SampleFileReader::quoted(field));
                // Stored as a number because typeOf() looks up text as an identifier and only
                // whole numbers as codes.
                record[name] = code;
            } else {
                record[name] = std::move(field);
            }
        }
        if (!record.contains("value"))
            fail(line, "missing value");
        // A row has no nested objects, so one line number is the whole tree.
        deliver(record, LineTree{line, {}, {}}, consumer,
                "CSV holds quantity and category samples; ");
    }
    // Tells a read failure apart from the normal end of the file, both of which end the loop.
    if (in.bad())
        fail(line, "cannot read the file");
    // Also reached when the file holds only blank and comment lines. A header without rows is
    // accepted and delivers nothing.
    if (header.empty())
        fail(1, "the file is empty (a CSV import starts with a header line)");
}

// Ends a read: a ReadError becomes the returned Problem, and nullopt means the whole stream was
// read. Other exceptions pass through to the caller.
template <class Reader>
std::optional<SampleFileReader::Problem> guarded(Reader&& reader) {
    try {
        reader();
        return std::nullopt;
    } catch (const ReadError& error) {
        return SampleFileReader::Problem{error.line, error.message};
    }
}

}  // namespace

// Makes text from the file fit for a message: cut after kQuotedCharacters characters and always
// well-formed UTF-8. Quotes within the text are not escaped.
std::string SampleFileReader::quoted(std::string_view text) {
    std::string result = "\"";
    size_t characters = 0, at = 0;
    while (at < text.size() && characters < kQuotedCharacters) {
        const size_t length = utf8SequenceLength(text, at);
        if (length == 0) {
            // A malformed byte is replaced by U+FFFD and stepped over alone, so decoding resumes
            // at the very next byte. It counts as one character towards the limit.
            result += "\xEF\xBF\xBD";
            ++at;
        } else {
            result.append(text.substr(at, length));
            at += length;
        }
        ++characters;
    }
    // Something is left over only when the limit ended the loop: 100 letters give the first 80 and
    // an ellipsis, exactly 80 give no ellipsis.
    if (at < text.size())
        result += "…";
    return result + "\"";
}

std::optional<SampleFileReader::Problem> SampleFileReader::readCSV(std::istream& in,
                                                                   const Consumer& consumer) {
    return guarded([&] { readCSVOrThrow(in, consumer); });
}

std::optional<SampleFileReader::Problem> SampleFileReader::readJSON(std::istream& in,
                                                                    const Consumer& consumer) {
    return guarded([&] { readJSONOrThrow(in, consumer); });
}

std::optional<SampleFileReader::Problem> SampleFileReader::unreadable(
    const std::filesystem::path& path) {
    const std::string extension = lowercase(path.extension().string());
    if (extension != ".csv" && extension != ".json")
        return Problem{0, "an import file ends in .csv or .json"};
    std::error_code error;
    // The error code overload keeps the file system query from throwing. Opening the file as well
    // shows whether it can be read, which its kind alone does not tell.
    if (!std::filesystem::is_regular_file(path, error) || !std::ifstream(path, std::ios::binary))
        return Problem{0, "cannot read the file"};
    return std::nullopt;
}

std::optional<SampleFileReader::Problem> SampleFileReader::readFile(
    const std::filesystem::path& path,
    const Consumer& consumer) {
    if (auto problem = unreadable(path))
        return problem;
    std::ifstream file(path, std::ios::binary);
    // Tested again because the file may have changed or gone since unreadable() opened it.
    if (!file)
        return Problem{0, "cannot read the file"};
    // unreadable() has let only two extensions through, so whatever is not .csv is .json.
    const bool csv = lowercase(path.extension().string()) == ".csv";
    return csv ? readCSV(file, consumer) : readJSON(file, consumer);
}

}  // namespace healthstore
