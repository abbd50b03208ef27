#pragma once
// A column of the solver's tableau. External symbols stand for user variables
// (unrestricted); slack, error and dummy symbols are restricted to be >= 0
// (dummies are always 0 and never enter the basis). Internal to the solver.

#include <cstdint>

namespace ui::layout {

struct Symbol {
    enum class Kind : uint8_t { Invalid, External, Slack, Error, Dummy };

    uint32_t id = 0;
    Kind kind = Kind::Invalid;

    bool isValid() const { return kind != Kind::Invalid; }
    bool isExternal() const { return kind == Kind::External; }
    bool isRestricted() const {
        return kind == Kind::Slack || kind == Kind::Error || kind == Kind::Dummy;
    }
    bool isDummy() const { return kind == Kind::Dummy; }
    bool isError() const { return kind == Kind::Error; }
    // May enter the basis during optimisation.
    bool isPivotable() const { return kind == Kind::Slack || kind == Kind::Error; }

    bool operator==(const Symbol& other) const { return id == other.id; }
    bool operator<(const Symbol& other) const { return id < other.id; }
};

}  // namespace ui::layout
