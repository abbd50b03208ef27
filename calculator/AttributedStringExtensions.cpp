/*
 * Treats an attributed text as one unit, so that an attribute counts only if a single run spans it
 * from end to end.
 */
#include "AttributedStringExtensions.h"

#include <utility>

const base::AttributeValue* attributeForWholeString(const base::AttributedString& text,
                                                    std::string_view name) {
    // Index 0 exists only in a non-empty text, so this test must come before the lookup.
    if (text.length() == 0)
        return nullptr;
    base::Range range;
    const base::AttributeValue* value = text.attribute(name, 0, &range);
    // In a text of length 5, a run that covers only the first 3 positions gives nullptr.
    if (!value || range != base::Range{0, text.length()})
        return nullptr;
    return value;
}

void setAttributeForWholeString(base::AttributedString& text,
                                const std::string& name,
                                std::optional<base::AttributeValue> value) {
    base::Range whole{0, text.length()};
    if (value) {
        text.addAttribute(name, std::move(*value), whole);
    } else {
        text.removeAttribute(name, whole);
    }
}
