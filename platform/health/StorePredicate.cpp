#include "health/StorePredicate.h"

namespace health {

namespace {

std::string placeholders(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += i ? ", ?" : "?";
    return text;
}

}  // namespace

int CompiledStorePredicate::bindTo(HealthStatement& statement, int firstIndex) const {
    int index = firstIndex;
    for (const auto& value : values) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string>)
                    statement.bind(index, std::string_view(v));
                else
                    statement.bind(index, v);
            },
            value);
        ++index;
    }
    return index;
}

CompiledStorePredicate compileStorePredicate(const std::optional<StorePredicate>& predicate) {
    CompiledStorePredicate compiled;
    std::vector<std::string> terms;
    if (predicate) {
        if (predicate->startDateOnOrAfter) {
            terms.push_back("o.start_date >= ?");
            compiled.values.emplace_back(
                predicate->startDateOnOrAfter->timeIntervalSinceReferenceDate());
        }
        if (predicate->endDateOnOrBefore) {
            terms.push_back("o.end_date <= ?");
            compiled.values.emplace_back(
                predicate->endDateOnOrBefore->timeIntervalSinceReferenceDate());
        }
        if (!predicate->sourceBundleIdentifiers.empty()) {
            terms.push_back("s.bundle_id IN (" +
                            placeholders(predicate->sourceBundleIdentifiers.size()) + ")");
            for (const auto& id : predicate->sourceBundleIdentifiers)
                compiled.values.emplace_back(id);
        }
        if (!predicate->UUIDs.empty()) {
            terms.push_back("o.uuid IN (" + placeholders(predicate->UUIDs.size()) + ")");
            for (const auto& uuid : predicate->UUIDs)
                compiled.values.emplace_back(uuid);
        }
    }
    if (terms.empty()) {
        compiled.sql = "1";
        return compiled;
    }
    for (size_t i = 0; i < terms.size(); ++i)
        compiled.sql += (i ? " AND " : "") + terms[i];
    return compiled;
}

}  // namespace health
