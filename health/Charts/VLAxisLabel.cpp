/*
 * Builds a label's log line, writing a date location in ISO 8601 form and a missing colour as
 * "(none)".
 */
#include "Charts/VLAxisLabel.h"

#include "base/StringFormat.h"

std::string VLAxisLabel::description() const {
    const std::string where =
        location.isDate() ? location.asDate().iso8601() : location.description();
    return base::format("Text: %@, Location: %@, Color: %@", text, where,
                        labelColor ? labelColor->hexString() : std::string("(none)"));
}
