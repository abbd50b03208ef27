#pragma once
// Reading and writing one attribute over a whole attributed text, the way the
// display tags its texts with their token references. Stateless helpers.

#include <optional>
#include <string>
#include <string_view>

#include "base/AttributedString.h"

// The attribute's value when one run of it covers the whole text; nullptr for
// an empty text, an absent attribute, or one that covers only a part.
const base::AttributeValue* attributeForWholeString(const base::AttributedString& text,
                                                    std::string_view name);

// Sets the attribute over the whole text; none removes it from the whole text.
void setAttributeForWholeString(base::AttributedString& text,
                                const std::string& name,
                                std::optional<base::AttributeValue> value);
