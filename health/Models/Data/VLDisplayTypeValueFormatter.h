#pragma once
// Turns one value of a display type (a number already in the user's unit for
// it) into display text: attributed, with the number and the unit in their
// own fonts, or plain. The number inside is written by the formatter's number
// formatter. Abstract: the quantity, percentage, height, time-period and
// enumerated formatters are the kinds; made per use and immutable.
//
// Attributed texts are fixed lists of components joined by a positional
// format of a string table, so each language orders value and unit itself; a
// component that does not apply is empty, never left out.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/AttributedString.h"
#include "gfx/Font.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVNumberFormatter.h"
#include "healthui/PVUnitPreferenceController.h"

// The attributes that carry only a font (none for no font).
base::Attributes VLFontAttributes(const std::optional<gfx::Font>& font);

// Three components: the value in the value font; spacing points of blank when
// there is a unit text and spacing > 0; the unit text in the unit font. A
// missing unit text leaves the last two empty.
std::vector<base::AttributedString> VLAttributedValueUnitComponents(
    const std::string& valueText,
    const std::optional<std::string>& unitText,
    const std::optional<gfx::Font>& valueFont,
    const std::optional<gfx::Font>& unitFont,
    double spacing);

class VLDisplayTypeValueFormatter {
  public:
    explicit VLDisplayTypeValueFormatter(
        std::shared_ptr<const healthui::PVNumberFormatter> numberFormatter);
    virtual ~VLDisplayTypeValueFormatter() = default;
    VLDisplayTypeValueFormatter(const VLDisplayTypeValueFormatter&) = delete;
    VLDisplayTypeValueFormatter& operator=(const VLDisplayTypeValueFormatter&) = delete;

    const std::shared_ptr<const healthui::PVNumberFormatter>& numberFormatter() const {
        return numberFormatter_;
    }

    // Each kind writes its own; the base is a programming error.
    virtual std::optional<base::AttributedString> attributedStringFromValue(
        double value,
        const healthui::PVDisplayType& displayType,
        const healthui::PVUnitPreferenceController& unitController,
        const std::optional<gfx::Font>& valueFont,
        const std::optional<gfx::Font>& unitFont) const;
    // The plain text of the attributed one (system font of size 0 for both).
    virtual std::optional<std::string> stringFromValue(
        double value,
        const healthui::PVDisplayType& displayType,
        const healthui::PVUnitPreferenceController& unitController) const;

  private:
    std::shared_ptr<const healthui::PVNumberFormatter> numberFormatter_;
};
