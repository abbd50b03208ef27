/*
 * Stores text as UTF-16 units beside a list of runs, each holding a length and the attributes of
 * that stretch. The run lengths add up to the text length, and a position is found by walking the
 * list and summing. Edits cut runs at the ends of the range with splitAt, change or swap the runs
 * between, then call normalize to merge equal neighbours and drop empty runs. Equality depends on
 * that form, since it compares run by run. Indexes and ranges count UTF-16 units, not bytes or
 * whole characters.
 */
#include "base/AttributedString.h"

#include <algorithm>

#include "base/Assert.h"

namespace base {

namespace {

// Static, so replaceCharacters can keep a pointer to it after the call returns.
const Attributes& noAttributes() {
    static const Attributes empty;
    return empty;
}

const AttributeValue* find(const Attributes& attributes, std::string_view name) {
    auto it = attributes.find(name);
    return it == attributes.end() ? nullptr : &it->second;
}

// Two absent attributes count as the same, and an absent one differs from any present one. The
// pointers themselves are compared only when at least one is null.
bool sameAttribute(const AttributeValue* a, const AttributeValue* b) {
    if (!a || !b)
        return a == b;
    return *a == *b;
}

}  // namespace

AttributedString::AttributedString(std::string_view text, Attributes attributes)
    : text_(toUtf16(text)) {
    // Empty text gets no run, so the attributes passed with it are dropped.
    if (!text_.empty())
        runs_.push_back(Run{length(), std::move(attributes)});
}

std::string AttributedString::string() const {
    return toUtf8(text_);
}

void AttributedString::checkRange(Range range) const {
    // The length is compared with what remains after location, because adding location and length
    // could overflow for a huge length.
    BASE_ASSERT(range.location >= 0 && range.length >= 0 && range.location <= length() &&
                range.length <= length() - range.location);
}

size_t AttributedString::runAt(int64_t index, int64_t* runStart) const {
    int64_t start = 0;
    for (size_t i = 0; i < runs_.size(); ++i) {
        // With runs of 3 and 4 units, index 3 gives run 1 starting at 3. Index 7, the end of the
        // text, matches no run and gives runs_.size() with a start of 7.
        if (index < start + runs_[i].length) {
            if (runStart)
                *runStart = start;
            return i;
        }
        start += runs_[i].length;
    }
    if (runStart)
        *runStart = start;
    return runs_.size();
}

// Makes index a run boundary and returns the run that begins there, or runs_.size() at the end of
// the text. Cutting a single run of 5 at index 2 leaves runs of 2 and 3 and returns 1. The list
// may now hold equal neighbours, so callers must normalize afterwards.
size_t AttributedString::splitAt(int64_t index) {
    int64_t start = 0;
    size_t i = runAt(index, &start);
    if (i == runs_.size() || start == index)
        return i;
    // The tail is measured before the front part is shortened, since both lengths come from the
    // original one.
    Run tail{runs_[i].length - (index - start), runs_[i].attributes};
    runs_[i].length = index - start;
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
    return i + 1;
}

void AttributedString::normalize() {
    std::vector<Run> merged;
    merged.reserve(runs_.size());
    for (Run& run : runs_) {
        if (run.length == 0)
            continue;
        if (!merged.empty() && merged.back().attributes == run.attributes) {
            merged.back().length += run.length;
        } else {
            merged.push_back(std::move(run));
        }
    }
    runs_ = std::move(merged);
}

const Attributes& AttributedString::attributesAtIndex(int64_t index, Range* effectiveRange) const {
    BASE_ASSERT(index >= 0 && index < length());
    int64_t start = 0;
    size_t i = runAt(index, &start);
    if (effectiveRange)
        *effectiveRange = Range{start, runs_[i].length};
    // The reference points into runs_, so an edit of the string can invalidate it.
    return runs_[i].attributes;
}

const AttributeValue* AttributedString::attribute(std::string_view name,
                                                  int64_t index,
                                                  Range* effectiveRange) const {
    BASE_ASSERT(index >= 0 && index < length());
    int64_t start = 0;
    size_t i = runAt(index, &start);
    const AttributeValue* value = find(runs_[i].attributes, name);
    if (effectiveRange) {
        int64_t begin = start;
        int64_t end = start + runs_[i].length;
        // Neighbouring runs may differ in other attributes yet share this one, so the range is
        // widened both ways. With runs of 2, 3 and 4 where only the first two share the value,
        // index 3 gives location 0 and length 5.
        for (size_t j = i; j > 0 && sameAttribute(find(runs_[j - 1].attributes, name), value);
             --j) {
            begin -= runs_[j - 1].length;
        }
        for (size_t j = i + 1;
             j < runs_.size() && sameAttribute(find(runs_[j].attributes, name), value); ++j) {
            end += runs_[j].length;
        }
        *effectiveRange = Range{begin, end - begin};
    }
    return value;
}

void AttributedString::enumerateAttributes(
    Range range,
    const std::function<void(const Attributes&, Range, bool& stop)>& block) const {
    checkRange(range);
    int64_t start = 0;
    bool stop = false;
    for (const Run& run : runs_) {
        // Clips the run to the requested range. For runs of 3 and 4 and a range at 2 of length 3,
        // the block receives {2, 1} and then {3, 2}.
        int64_t begin = std::max(start, range.location);
        int64_t end = std::min(start + run.length, range.end());
        if (begin < end) {
            block(run.attributes, Range{begin, end - begin}, stop);
            if (stop)
                return;
        }
        start += run.length;
        if (start >= range.end())
            return;
    }
}

void AttributedString::enumerateAttribute(
    std::string_view name,
    Range range,
    const std::function<void(const AttributeValue*, Range, bool& stop)>& block) const {
    checkRange(range);
    const AttributeValue* current = nullptr;
    Range stretch{range.location, 0};
    bool stop = false;
    enumerateAttributes(range, [&](const Attributes& attributes, Range run, bool& stopRuns) {
        const AttributeValue* value = find(attributes, name);
        // A stretch is reported only once a different value turns up; until then, runs with the
        // same value just lengthen it. Stretches without the attribute are reported too, with a
        // null value.
        if (stretch.length > 0 && !sameAttribute(value, current)) {
            block(current, stretch, stop);
            if (stop) {
                stopRuns = true;
                return;
            }
            stretch = Range{run.location, 0};
        }
        current = value;
        stretch.length += run.length;
    });
    // The last stretch has no following run to trigger its report, so it is delivered here unless
    // the block asked to stop.
    if (!stop && stretch.length > 0)
        block(current, stretch, stop);
}

AttributedString AttributedString::attributedSubstring(Range range) const {
    checkRange(range);
    AttributedString out;
    out.text_ =
        text_.substr(static_cast<size_t>(range.location), static_cast<size_t>(range.length));
    // The clipped runs add up to the length of the substring, and neighbours still differ as they
    // did in the source, so no normalize is needed.
    enumerateAttributes(range, [&](const Attributes& attributes, Range run, bool&) {
        out.runs_.push_back(Run{run.length, attributes});
    });
    return out;
}

void AttributedString::editRuns(Range range, const std::function<void(Attributes&)>& edit) {
    checkRange(range);
    if (range.length == 0)
        return;
    // The start must be split first, because that cut can add a run and shift later indexes. For
    // one run of 10 and a range at 2 of length 3, the runs become 2, 3 and 5, first is 1 and last
    // is 2, so only the middle run is edited.
    size_t first = splitAt(range.location);
    size_t last = splitAt(range.end());
    for (size_t i = first; i < last; ++i)
        edit(runs_[i].attributes);
    normalize();
}

void AttributedString::setAttributes(const Attributes& attributes, Range range) {
    editRuns(range, [&](Attributes& run) { run = attributes; });
}

void AttributedString::addAttribute(const std::string& name, AttributeValue value, Range range) {
    // The value is copied rather than moved because the edit runs once for each run in the range.
    editRuns(range, [&](Attributes& run) { run.insert_or_assign(name, value); });
}

void AttributedString::addAttributes(const Attributes& attributes, Range range) {
    editRuns(range, [&](Attributes& run) {
        for (const auto& [name, value] : attributes)
            run.insert_or_assign(name, value);
    });
}

void AttributedString::removeAttribute(std::string_view name, Range range) {
    editRuns(range, [&](Attributes& run) {
        if (auto it = run.find(name); it != run.end())
            run.erase(it);
    });
}

// Expects a range already checked by the caller and runs whose lengths add up to the size of text;
// otherwise runs_ and text_ would no longer agree.
void AttributedString::replace(Range range, std::u16string_view text, std::vector<Run> runs) {
    size_t first = splitAt(range.location);
    size_t last = splitAt(range.end());
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(first),
                runs_.begin() + static_cast<std::ptrdiff_t>(last));
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(first),
                 std::make_move_iterator(runs.begin()), std::make_move_iterator(runs.end()));
    text_.replace(static_cast<size_t>(range.location), static_cast<size_t>(range.length), text);
    normalize();
}

void AttributedString::replaceCharacters(Range range, std::string_view text) {
    checkRange(range);
    std::u16string units = toUtf16(text);
    // Plain text takes its attributes from the first replaced unit, or for an insertion from the
    // unit before it, or at the very start from the first unit. Inserting at 3 between runs of 3
    // and 4 therefore extends the first run.
    const Attributes* inherited = &noAttributes();
    if (range.length > 0) {
        inherited = &attributesAtIndex(range.location);
    } else if (range.location > 0) {
        inherited = &attributesAtIndex(range.location - 1);
    } else if (length() > 0) {
        inherited = &attributesAtIndex(0);
    }
    std::vector<Run> runs;
    // The inherited attributes are copied here, before replace changes the runs the pointer refers
    // to.
    if (!units.empty())
        runs.push_back(Run{static_cast<int64_t>(units.size()), *inherited});
    replace(range, units, std::move(runs));
}

void AttributedString::replaceCharacters(Range range, const AttributedString& text) {
    checkRange(range);
    AttributedString copy = text;  // text may be *this
    replace(range, copy.text_, std::move(copy.runs_));
}

void AttributedString::insert(const AttributedString& text, int64_t index) {
    // The inserted text keeps its own attributes, and the range check rejects an index outside 0
    // to length().
    replaceCharacters(Range{index, 0}, text);
}

void AttributedString::append(const AttributedString& text) {
    replaceCharacters(Range{length(), 0}, text);
}

void AttributedString::deleteCharacters(Range range) {
    checkRange(range);
    replace(range, {}, {});
}

bool AttributedString::operator==(const AttributedString& other) const {
    // Differing run counts settle the matter early, and they also keep the loop below within both
    // lists.
    if (text_ != other.text_ || runs_.size() != other.runs_.size())
        return false;
    for (size_t i = 0; i < runs_.size(); ++i) {
        if (runs_[i].length != other.runs_[i].length ||
            !(runs_[i].attributes == other.runs_[i].attributes)) {
            return false;
        }
    }
    return true;
}

std::string AttributedString::description() const {
    std::string out;
    int64_t start = 0;
    for (const Run& run : runs_) {
        out += toUtf8(std::u16string_view(text_).substr(static_cast<size_t>(start),
                                                        static_cast<size_t>(run.length)));
        out += '{';
        bool first = true;
        for (const auto& [name, value] : run.attributes) {
            if (!first)
                out += ',';
            first = false;
            out += name;
            // An attribute for which value() gives null is printed as its name alone.
            if (const Value* v = value.value())
                out += "=" + v->description();
        }
        out += '}';
        start += run.length;
    }
    return out;
}

}  // namespace base
