/*
 * Maps the three grouping marks to their texts and back; parsing compares against rawValue(), so
 * the texts are written in one place.
 */
#include "GroupToken.h"

std::optional<GroupToken> GroupToken::fromRawValue(std::string_view text) {
    for (Value value : {GroupOpen, GroupClose, Separator}) {
        if (GroupToken(value).rawValue() == text)
            return GroupToken(value);
    }
    return std::nullopt;
}

std::string GroupToken::rawValue() const {
    switch (value_) {
        case GroupOpen:
            return "(";
        case GroupClose:
            return ")";
        case Separator:
            return ",";
    }
    return {};
}
