#pragma once
// The value formatter of percentages: the quantity layout with the
// percentage formats, so a language can write "25%" or "25 %".

#include "Models/Data/VLQuantityDisplayTypeValueFormatter.h"

class VLPercentageDisplayTypeValueFormatter : public VLQuantityDisplayTypeValueFormatter {
  public:
    using VLQuantityDisplayTypeValueFormatter::VLQuantityDisplayTypeValueFormatter;

  protected:
    const char* attributedFormatKey() const override {
        return "PERCENTAGE_QUANTITY_VALUE_FORMAT_STRING";
    }
    const char* plainFormatKey() const override {
        return "PERCENTAGE_QUANTITY_TYPE_DISPLAY_FORMAT %@ %@";
    }
};
