#pragma once
// A label that names a date (medium date style in the current locale) or a
// span of dates, upper-cased unless told not to.

#include <optional>
#include <string>

#include "base/Date.h"
#include "ui/text/Label.h"

namespace healthui {

class PVUIDateLabel : public ui::Label {
  public:
    PVUIDateLabel() = default;
    std::string className() const override { return "PVUIDateLabel"; }

    bool useUppercase() const { return useUppercase_; }
    void setUseUppercase(bool uppercase);
    // None clears the label.
    void setDate(std::optional<base::Date> date);
    void setDateString(const std::string& text);

  private:
    void apply();

    bool useUppercase_ = true;
    std::string plainText_;
};

}  // namespace healthui
