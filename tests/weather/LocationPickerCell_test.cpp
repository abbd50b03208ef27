// The city search's texts: a row shows the typed text, found ignoring case
// and accents, in white over the faint rest (no match, no highlight; empty
// clears), and the prompt over the field follows the country.

#include <gtest/gtest.h>

#include "XECityPickerViewController.h"
#include "XELocationPickerCell.h"
#include "base/Make.h"
#include "gfx/AttributedText.h"
#include "support/WeatherAppFixture.h"
#include "ui/text/Label.h"

namespace {

using weather_testing::WeatherAppFixture;

class LocationPickerCell : public WeatherAppFixture {};

// The UTF-16 indices shown in white.
std::vector<size_t> whiteIndices(XELocationPickerCell& cell) {
    auto text = gfx::AttributedText::fromAttributedString(cell.textLabel()->attributedText());
    std::vector<size_t> white;
    for (size_t i = 0; i < text.length(); ++i) {
        if (text.attributesAt(i).color == gfx::Color::white())
            white.push_back(i);
    }
    return white;
}

}  // namespace

TEST_F(LocationPickerCell, HighlightsTheTypedTextIgnoringCaseAndAccents) {
    auto cell = base::make<XELocationPickerCell>();
    struct Case {
        const char* text;
        const char* typed;
        std::vector<size_t> white;
    };
    const Case cases[] = {
        {"Zürich, Switzerland", "zurich", {0, 1, 2, 3, 4, 5}},
        {"São Paulo, Brazil", "PAUL", {4, 5, 6, 7}},
        {"Berlin, Germany", "rome", {}},
        {"Berlin, Germany", "", {}},
    };
    for (const auto& c : cases) {
        cell->setText(c.text, c.typed);
        EXPECT_EQ(cell->contentString(), c.text) << c.text;
        EXPECT_EQ(whiteIndices(*cell), c.white) << c.text << " / " << c.typed;
    }
    cell->setText("", "zurich");
    EXPECT_EQ(cell->contentString(), "");
}

TEST_F(LocationPickerCell, TheSearchPromptUsesBritishWordsInBritain) {
    EXPECT_EQ(XECityPickerViewController::promptForCountryCode("GB"),
              "Enter town, city, postcode, or airport location");
    for (auto code : {std::optional<std::string>("US"), std::optional<std::string>("DE"),
                      std::optional<std::string>()})
        EXPECT_EQ(XECityPickerViewController::promptForCountryCode(code),
                  "Enter city, zip code, or airport location");
}
