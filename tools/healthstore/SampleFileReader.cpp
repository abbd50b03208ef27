#include "healthstore/SampleFileReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "base/Json.h"
#include "base/UUID.h"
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

using health::PVObjectPtr;
using health::PVSamplePtr;
using nlohmann::json;

namespace {

// The key the JSON reader adds to every object it parses: the line of its "{".
constexpr const char* kLineKey = "@line";

struct ReadError {
    int line;
    std::string message;
};

[[noreturn]] void fail(int line, std::string message) {
    throw ReadError{line, std::move(message)};
}

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// ---- building objects from one record (a JSON object or a CSV row made into one)

using KeySet = std::set<std::string, std::less<>>;

struct RecordReader {
    const json& record;
    int line;
    const KeySet* allowed = nullptr;

    void checkKeys() const {
        for (auto it = record.begin(); it != record.end(); ++it) {
            if (it.key() != kLineKey && !allowed->count(it.key()))
                fail(line, "unknown field \"" + it.key() + "\"");
        }
    }

    const json* find(const char* key) const {
        auto it = record.find(key);
        if (it == record.end() || it->is_null())
            return nullptr;
        return &*it;
    }

    std::string string(const char* key, bool required) const {
        const json* value = find(key);
        if (!value) {
            if (required)
                fail(line, std::string("missing field \"") + key + "\"");
            return {};
        }
        if (!value->is_string())
            fail(line, std::string("field \"") + key + "\" must be text");
        return value->get<std::string>();
    }

    std::optional<double> number(const char* key, bool required) const {
        const json* value = find(key);
        if (!value) {
            if (required)
                fail(line, std::string("missing field \"") + key + "\"");
            return std::nullopt;
        }
        if (!value->is_number())
            fail(line, std::string("field \"") + key + "\" must be a number");
        const double number = value->get<double>();
        if (!std::isfinite(number))
            fail(line, std::string("field \"") + key + "\" must be a finite number");
        return number;
    }

    base::Date date(const char* key) const {
        const std::string text = string(key, true);
        auto date = base::Date::fromISO8601(text);
        if (!date)
            fail(line,
                 std::string("field \"") + key + "\" is not an ISO 8601 date: \"" + text + "\"");
        return *date;
    }
};

health::PVObjectTypePtr typeOf(const RecordReader& reader) {
    const json* value = reader.find("type");
    if (!value)
        fail(reader.line, "missing field \"type\"");
    health::PVObjectTypePtr type;
    if (value->is_number_integer())
        type = health::PVObjectType::dataTypeWithCode(value->get<int64_t>());
    else if (value->is_string())
        type = health::PVObjectType::typeForIdentifier(value->get<std::string>());
    else
        fail(reader.line, "field \"type\" must be a type identifier or a data-type code");
    if (!type)
        fail(reader.line, "unknown type " + value->dump());
    if (!type->isSampleType())
        fail(reader.line, "type " + type->identifier() + " has no samples");
    return type;
}

health::PVUnit unitOf(const RecordReader& reader, const char* key, const health::PVUnit& fallback) {
    const std::string text = reader.string(key, false);
    if (text.empty())
        return fallback;
    auto unit = health::PVUnit::parse(text);
    if (!unit)
        fail(reader.line, "unknown unit \"" + text + "\"");
    return *unit;
}

std::optional<health::PVQuantity> quantityField(const RecordReader& reader,
                                                const char* key,
                                                const health::PVUnit& fallbackUnit) {
    const json* value = reader.find(key);
    if (!value)
        return std::nullopt;
    if (!value->is_object())
        fail(reader.line, std::string("field \"") + key + "\" must be {\"value\": …, \"unit\": …}");
    static const KeySet keys = {"value", "unit"};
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
    if (text.empty())
        return health::PVSource::Kind::Application;
    auto it = kinds.find(text);
    if (it == kinds.end())
        fail(reader.line, "unknown source kind \"" + text +
                              "\" (application, localDevice, pairedWatch, connectedGym, system)");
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

int64_t categoryValueOf(const RecordReader& reader, const health::PVCategoryType& type) {
    const json* value = reader.find("value");
    if (!value)
        fail(reader.line, "missing field \"value\"");
    if (value->is_number_integer())
        return value->get<int64_t>();
    if (value->is_string()) {
        for (const auto& [number, name] : type.values()) {
            if (name == value->get<std::string>())
                return number;
        }
        fail(reader.line,
             "\"" + value->get<std::string>() + "\" is not a value of " + type.identifier());
    }
    fail(reader.line,
         "the value of a " + type.identifier() + " sample is a whole number or a name");
}

health::PVWorkoutActivityType activityTypeOf(const RecordReader& reader) {
    const json* value = reader.find("activityType");
    if (!value)
        fail(reader.line, "missing field \"activityType\"");
    if (value->is_number_integer())
        return value->get<int64_t>();
    if (value->is_string()) {
        const std::string name = value->get<std::string>();
        auto matches = [&](health::PVWorkoutActivityType type) {
            auto known = health::PVWorkoutActivityNameForActivityType(type);
            return known && (*known == name || *known == "PVWorkoutActivityType" + name);
        };
        for (auto type = health::PVWorkoutActivityFirstType();
             type <= health::PVWorkoutActivityLastDefinedType(); ++type) {
            if (matches(type))
                return type;
        }
        if (matches(health::PVWorkoutActivityTypeOther))
            return health::PVWorkoutActivityTypeOther;
        fail(reader.line, "unknown activity type \"" + name + "\"");
    }
    fail(reader.line, "field \"activityType\" must be a number or a name");
}

KeySet keysWith(std::initializer_list<const char*> more) {
    KeySet keys = {"type",       "start",      "end",         "uuid",   "source",
                   "sourceName", "sourceKind", "productType", "device", "metadata"};
    keys.insert(more.begin(), more.end());
    return keys;
}

PVSamplePtr sampleFromRecord(const json& record, int line, std::set<base::UUID>& uuids);

PVSamplePtr makeSample(const RecordReader& base, std::set<base::UUID>& uuids) {
    const int line = base.line;
    const auto type = typeOf(base);
    const base::Date start = base.date("start");
    const base::Date end = base.find("end") ? base.date("end") : start;
    auto device = deviceOf(base);

    health::PVMetadata metadata;
    if (const json* value = base.find("metadata")) {
        if (!value->is_object())
            fail(line, "field \"metadata\" must be an object");
        json dictionary = *value;
        dictionary.erase(kLineKey);
        metadata = base::fromJSONObject(dictionary);
    }

    PVSamplePtr sample;
    switch (type->kind()) {
        case health::PVObjectTypeKind::Quantity: {
            static const KeySet keys = keysWith({"value", "unit", "count"});
            RecordReader reader{base.record, line, &keys};
            reader.checkKeys();
            auto quantityType = std::dynamic_pointer_cast<const health::PVQuantityType>(type);
            const health::PVUnit unit = unitOf(reader, "unit", quantityType->canonicalUnit());
            const double value = *reader.number("value", true);
            int64_t count = 1;
            if (auto number = reader.number("count", false)) {
                if (*number < 1 || *number != std::floor(*number))
                    fail(line, "field \"count\" must be a whole number of at least 1");
                count = static_cast<int64_t>(*number);
            }
            sample = health::PVQuantitySample::quantitySampleWithType(
                quantityType, health::PVQuantity(unit, value), start, end, metadata, device, count);
            break;
        }
        case health::PVObjectTypeKind::Category: {
            static const KeySet keys = keysWith({"value"});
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
            health::PVSampleArray members;
            for (const auto& member : *objects)
                members.push_back(sampleFromRecord(member, line, uuids));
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

    if (const json* value = base.find("uuid")) {
        auto uuid =
            value->is_string() ? base::UUID::fromString(value->get<std::string>()) : std::nullopt;
        if (!uuid)
            fail(line, "field \"uuid\" is not a UUID");
        sample->_setUUID(*uuid);
    }
    if (!uuids.insert(sample->UUID()).second)
        fail(line, "the UUID " + sample->UUID().uuidString() + " is given twice");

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

    if (auto error = health::PVValidateObjectForSave(*sample))
        fail(line, error->localizedDescription());
    return sample;
}

PVSamplePtr sampleFromRecord(const json& record, int fallbackLine, std::set<base::UUID>& uuids) {
    int line = fallbackLine;
    if (record.is_object()) {
        if (auto it = record.find(kLineKey); it != record.end() && it->is_number_integer())
            line = it->get<int>();
    } else {
        fail(line, "a sample must be a JSON object");
    }
    return makeSample(RecordReader{record, line}, uuids);
}

// ---- JSON

// Walks the text and counts its lines, so the parser's handler knows where it is.
class LineCountingIterator {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    LineCountingIterator() = default;
    LineCountingIterator(const char* at, int* line) : at_(at), line_(line) {}
    reference operator*() const { return *at_; }
    LineCountingIterator& operator++() {
        if (*at_ == '\n')
            ++*line_;
        ++at_;
        return *this;
    }
    LineCountingIterator operator++(int) {
        auto copy = *this;
        ++*this;
        return copy;
    }
    bool operator==(const LineCountingIterator& other) const { return at_ == other.at_; }

  private:
    const char* at_ = nullptr;
    int* line_ = nullptr;
};

// Builds the document as the parser reads it and gives every object the line
// of its "{" under kLineKey.
class LineRecordingBuilder {
  public:
    LineRecordingBuilder(json& root, const int& line) : root_(root), line_(line) {}

    bool null() { return put(nullptr); }
    bool boolean(bool value) { return put(value); }
    bool number_integer(json::number_integer_t value) { return put(value); }
    bool number_unsigned(json::number_unsigned_t value) { return put(value); }
    bool number_float(json::number_float_t value, const json::string_t&) { return put(value); }
    bool string(json::string_t& value) { return put(std::move(value)); }
    bool binary(json::binary_t& value) { return put(json::binary(std::move(value))); }
    bool start_object(std::size_t) {
        json* object = place(json::object());
        (*object)[kLineKey] = line_;
        open_.push_back(object);
        return true;
    }
    bool key(json::string_t& name) {
        slot_ = &(*open_.back())[name];
        return true;
    }
    bool end_object() {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        open_.push_back(place(json::array()));
        return true;
    }
    bool end_array() {
        open_.pop_back();
        return true;
    }
    bool parse_error(std::size_t position,
                     const std::string&,
                     const nlohmann::detail::exception& error) {
        errorPosition = position;
        errorMessage = error.what();
        return false;
    }

    std::size_t errorPosition = 0;
    std::string errorMessage;

  private:
    bool put(json value) {
        place(std::move(value));
        return true;
    }
    // Where a new value goes: the root, the end of the open list, or the slot of the last key.
    json* place(json value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        if (open_.back()->is_array()) {
            open_.back()->push_back(std::move(value));
            return &open_.back()->back();
        }
        *slot_ = std::move(value);
        return slot_;
    }

    json& root_;
    const int& line_;
    std::vector<json*> open_;
    json* slot_ = nullptr;
};

// The line of the character at offset; past the end, the line of the last character that is
// not white space.
int lineOfOffset(std::string_view text, size_t offset) {
    if (offset >= text.size()) {
        offset = text.size();
        while (offset > 0 && std::isspace(static_cast<unsigned char>(text[offset - 1])))
            --offset;
        if (offset > 0)
            --offset;
    }
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

SampleFileReader::Result readJSONOrThrow(std::string_view text) {
    int line = 1;
    json document;
    LineRecordingBuilder builder(document, line);
    const bool parsed =
        json::sax_parse(LineCountingIterator(text.data(), &line),
                        LineCountingIterator(text.data() + text.size(), &line), &builder);
    if (!parsed) {
        std::string message = builder.errorMessage;
        // "[json.exception.parse_error.101] parse error at line 3, column 5: …" -> the part after
        // ": ".
        if (auto colon = message.find(": "); colon != std::string::npos)
            message = message.substr(colon + 2);
        fail(lineOfOffset(text, builder.errorPosition > 0 ? builder.errorPosition - 1 : 0),
             "malformed JSON: " + message);
    }

    const json* samples = &document;
    if (document.is_object()) {
        static const KeySet keys = {"samples"};
        RecordReader top{document, 1, &keys};
        top.checkKeys();
        auto it = document.find("samples");
        if (it == document.end())
            fail(1, "a JSON import is {\"samples\": [ … ]} or a list of samples");
        samples = &*it;
    }
    if (!samples->is_array())
        fail(1, "a JSON import is {\"samples\": [ … ]} or a list of samples");

    SampleFileReader::Result result;
    std::set<base::UUID> uuids;
    for (const auto& record : *samples)
        result.objects.push_back(sampleFromRecord(record, 1, uuids));
    return result;
}

// ---- CSV

// Splits one line into fields: commas separate, double quotes enclose a field
// that holds commas or quotes ("" is a quote inside one).
std::vector<std::string> splitCSVLine(std::string_view text, int line) {
    std::vector<std::string> fields(1);
    bool quoted = false, wasQuoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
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

std::string trimmed(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return std::string(text.substr(begin, end - begin));
}

SampleFileReader::Result readCSVOrThrow(std::string_view text) {
    // Spreadsheets often start their files with a byte-order mark.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    static const std::set<std::string> kColumns = {
        "type", "start", "end", "value", "unit", "source", "sourceName", "sourceKind", "uuid"};
    SampleFileReader::Result result;
    std::set<base::UUID> uuids;
    std::vector<std::string> header;
    int line = 0;
    size_t position = 0;
    while (position <= text.size()) {
        size_t next = text.find('\n', position);
        if (next == std::string_view::npos)
            next = text.size();
        std::string_view row = text.substr(position, next - position);
        position = next + 1;
        ++line;
        if (!row.empty() && row.back() == '\r')
            row.remove_suffix(1);
        if (trimmed(row).empty() || row.front() == '#')
            continue;

        std::vector<std::string> fields = splitCSVLine(row, line);
        for (auto& field : fields)
            field = trimmed(field);
        if (header.empty()) {
            for (const auto& name : fields) {
                if (!kColumns.count(name))
                    fail(line, "unknown column \"" + name + "\"");
                if (std::count(fields.begin(), fields.end(), name) > 1)
                    fail(line, "the column \"" + name + "\" is given twice");
            }
            for (const char* required : {"type", "start", "value"}) {
                if (std::find(fields.begin(), fields.end(), required) == fields.end())
                    fail(line, std::string("the header lacks the column \"") + required + "\"");
            }
            header = std::move(fields);
            continue;
        }
        if (fields.size() != header.size())
            fail(line, "expected " + std::to_string(header.size()) + " fields, found " +
                           std::to_string(fields.size()));

        json record = json::object();
        for (size_t i = 0; i < header.size(); ++i) {
            if (fields[i].empty())
                continue;
            const std::string& name = header[i];
            if (name == "value") {
                // A number when it reads as one (whole numbers as integers, for
                // category values); otherwise the text (a category value's name).
                const std::string& field = fields[i];
                char* end = nullptr;
                const long long whole = std::strtoll(field.c_str(), &end, 10);
                if (end && *end == '\0') {
                    record[name] = static_cast<int64_t>(whole);
                    continue;
                }
                const double real = std::strtod(field.c_str(), &end);
                if (end && *end == '\0')
                    record[name] = real;
                else
                    record[name] = field;
            } else if (name == "type" && fields[i].size() < 10 &&
                       std::all_of(fields[i].begin(), fields[i].end(),
                                   [](unsigned char c) { return std::isdigit(c); })) {
                record[name] = std::stoll(fields[i]);  // a data-type code
            } else {
                record[name] = fields[i];
            }
        }
        if (!record.contains("value"))
            fail(line, "missing value");
        RecordReader reader{record, line};
        auto type = typeOf(reader);
        if (type->kind() != health::PVObjectTypeKind::Quantity &&
            type->kind() != health::PVObjectTypeKind::Category)
            fail(line, "CSV holds quantity and category samples; " + type->identifier() +
                           " samples need JSON");
        result.objects.push_back(makeSample(reader, uuids));
    }
    if (header.empty())
        fail(1, "the file is empty (a CSV import starts with a header line)");
    return result;
}

template <class Reader>
SampleFileReader::Result guarded(Reader&& reader) {
    try {
        return reader();
    } catch (const ReadError& error) {
        return {{}, SampleFileReader::Problem{error.line, error.message}};
    }
}

}  // namespace

SampleFileReader::Result SampleFileReader::readCSV(std::string_view text) {
    return guarded([&] { return readCSVOrThrow(text); });
}

SampleFileReader::Result SampleFileReader::readJSON(std::string_view text) {
    return guarded([&] { return readJSONOrThrow(text); });
}

SampleFileReader::Result SampleFileReader::readFile(const std::filesystem::path& path) {
    const std::string extension = lowercase(path.extension().string());
    if (extension != ".csv" && extension != ".json")
        return {{}, Problem{0, "an import file ends in .csv or .json"}};
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {{}, Problem{0, "cannot read the file"}};
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return {{}, Problem{0, "cannot read the file"}};
    return extension == ".csv" ? readCSV(text) : readJSON(text);
}

}  // namespace healthstore
