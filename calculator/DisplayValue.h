#pragma once
// The value on the calculator's display as the model keeps it: the number's
// text ("0", a typed "12.", an evaluator answer, "NaN") and whether the user
// typed it. An immutable value.

#include <string>
#include <utility>

class DisplayValue {
  public:
    explicit DisplayValue(std::string value, bool userEntered = false)
        : value_(std::move(value)), userEntered_(userEntered) {}
    DisplayValue() = delete;

    const std::string& value() const { return value_; }
    // True when typed, recalled from memory or pasted; false when computed or reset.
    bool userEntered() const { return userEntered_; }

    bool operator==(const DisplayValue&) const = default;

  private:
    std::string value_;
    bool userEntered_;
};
