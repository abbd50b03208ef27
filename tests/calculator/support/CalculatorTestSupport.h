#pragma once
// What the calculator tests share: a fixture with the app's string tables, a
// fresh data directory and a recorder of evaluator texts; a delegate that
// records every notice; and key sequences written as text ("2 + 3 × 4 =").

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CalculatorButton.h"
#include "CalculatorModel.h"
#include "CalculatorModelDelegate.h"
#include "support/TempDir.h"

namespace calculator_testing {

class RecordingDelegate : public CalculatorModelDelegate {
  public:
    struct Display {
        std::string value;
        bool userEntered;
        bool flash;
    };
    struct Notice {
        bool on;
        CalculatorButton button;
        bool operator==(const Notice&) const = default;
    };

    void calculatorModelDidUpdateDisplayValue(CalculatorModel&,
                                              const DisplayValue& value,
                                              bool flash) override {
        displays.push_back({value.value(), value.userEntered(), flash});
    }
    void calculatorModelDidUpdateActiveState(CalculatorModel&,
                                             bool active,
                                             CalculatorButton button) override {
        actives.push_back({active, button});
    }
    void calculatorModelDidUpdateAlternate(CalculatorModel&,
                                           bool alternate,
                                           CalculatorButton button) override {
        alternates.push_back({alternate, button});
    }

    void clear() {
        displays.clear();
        actives.clear();
        alternates.clear();
    }
    // The last highlight notice about a key, if any.
    std::optional<bool> lastActive(CalculatorButton button) const;
    std::optional<bool> lastAlternate(CalculatorButton button) const;

    std::vector<Display> displays;
    std::vector<Notice> actives;
    std::vector<Notice> alternates;
};

// Keys as text, separated by spaces: numbers ("50", "1.5") are typed digit by
// digit; "+ − × ÷ = ( ) % ^ C AC ± ⌫ m+ m- mc mr 2nd rad x² x³ √ ∛ 1/x x! π EE
// root yx logy" and any key's identifier ("sin", "ln", "log2") name keys.
std::vector<CalculatorButton> keys(const std::string& sequence);

class CalculatorTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A model with the recorder as delegate, a digit limit of 9, loaded.
    void makeModel(uint64_t maximumDigitCount = 9);
    void press(const std::string& sequence);
    const std::string& display() const { return model->displayValue().value(); }

    testing_support::TempDir dataDirectory;
    std::shared_ptr<CalculatorModel> model;
    std::shared_ptr<RecordingDelegate> delegate;
    // Every text sent to the evaluator since the last clear.
    std::vector<std::string> expressions;
};

}  // namespace calculator_testing
