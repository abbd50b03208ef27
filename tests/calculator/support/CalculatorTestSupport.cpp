/*
 * Turns key sequences written as text into presses on a calculator model and keeps what the model
 * reports back. SetUp installs an observer that collects expression texts and gives the test its
 * own data directory, which TearDown takes away again. A test calls makeModel() before press(),
 * because presses go straight through the model pointer. Notices then collect in
 * RecordingDelegate, whose lookups search from the newest entry.
 */
#include "support/CalculatorTestSupport.h"

#include <map>
#include <sstream>

#include "CalculatorEvaluation.h"
#include "base/Bundle.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/UserDefaults.h"

namespace calculator_testing {

std::optional<bool> RecordingDelegate::lastActive(CalculatorButton button) const {
    // Walks backwards, so after on and then off for one key the answer is false; no value means
    // the key was never reported, which differs from off.
    for (auto it = actives.rbegin(); it != actives.rend(); ++it) {
        if (it->button == button)
            return it->on;
    }
    return std::nullopt;
}

std::optional<bool> RecordingDelegate::lastAlternate(CalculatorButton button) const {
    for (auto it = alternates.rbegin(); it != alternates.rend(); ++it) {
        if (it->button == button)
            return it->on;
    }
    return std::nullopt;
}

std::vector<CalculatorButton> keys(const std::string& sequence) {
    using B = CalculatorButton;
    // Looked up before the digit test below, which matters for "2nd", "10x" and "2x": they start
    // with a digit and would otherwise be split into characters. Both the true minus sign and the
    // ASCII hyphen give Subtract.
    static const std::map<std::string, CalculatorButton> named = {
        {"+", B::Add},
        {"\u2212", B::Subtract},
        {"-", B::Subtract},
        {"\u00D7", B::Multiply},
        {"\u00F7", B::Divide},
        {"=", B::Equals},
        {"(", B::OpenParenthesis},
        {")", B::CloseParenthesis},
        {"%", B::Percent},
        {"^", B::Power},
        {"C", B::Clear},
        {"AC", B::AllClear},
        {"\u00B1", B::Invert},
        {"\u232B", B::Delete},
        {".", B::Decimal},
        {",", B::Comma},
        {"m+", B::MemoryAdd},
        {"m-", B::MemorySubtract},
        {"mc", B::MemoryClear},
        {"mr", B::MemoryRecall},
        {"2nd", B::Shift},
        {"rad", B::Radians},
        {"deg", B::Degrees},
        {"x\u00B2", B::Square},
        {"x\u00B3", B::Cube},
        {"\u221A", B::SquareRoot},
        {"\u221B", B::CubeRoot},
        {"1/x", B::Reciprocal},
        {"x!", B::Factorial},
        {"\u03C0", B::Pi},
        {"e", B::EulerNumber},
        {"EE", B::TimesPowerOfTen},
        {"root", B::Root},
        {"yx", B::ReversePower},
        {"logy", B::Logarithm},
        {"rand", B::Random},
        {"ex", B::Exponential},
        {"10x", B::ExponentialBase10},
        {"2x", B::ExponentialBase2},
    };
    std::vector<CalculatorButton> out;
    std::istringstream words(sequence);
    std::string word;
    while (words >> word) {
        if (auto found = named.find(word); found != named.end()) {
            out.push_back(found->second);
            continue;
        }
        if (word[0] >= '0' && word[0] <= '9') {
            // "1.5" becomes the keys 1, decimal point and 5. Only the first character was checked,
            // and the lookup is dereferenced directly, so every later character must also be one
            // that fromString knows.
            for (char c : word)
                out.push_back(*CalculatorButton::fromString(std::string(1, c)));
            continue;
        }
        bool matched = false;
        // Other words, such as "sin", are compared with the string value of every button, by raw
        // value from 0 up to kCount.
        for (int raw = 0; raw < CalculatorButton::kCount; ++raw) {
            auto button = *CalculatorButton::fromRawValue(raw);
            if (button.stringValue() == word) {
                out.push_back(button);
                matched = true;
                break;
            }
        }
        // An unknown word fails the test without stopping it; the key is left out and the
        // remaining words are still read.
        if (!matched)
            ADD_FAILURE() << "no key is written " << word;
    }
    return out;
}

void CalculatorTest::SetUp() {
    base::Bundle::setMainResourcePath(testing_support::sourceDir() / "calculator" / "Resources");
    // The directory is set before the reset, so that standard defaults made afterwards belong to
    // this test's folder.
    base::setApplicationDataDirectory(dataDirectory.path());
    base::UserDefaults::resetStandardUserDefaults();
    setCalculatorExpressionObserver(
        [this](const std::string& text) { expressions.push_back(text); });
}

void CalculatorTest::TearDown() {
    // The observer captures this fixture, so it must be gone before the fixture is destroyed.
    setCalculatorExpressionObserver(nullptr);
    base::UserDefaults::resetStandardUserDefaults();
    base::setApplicationDataDirectory({});
}

void CalculatorTest::makeModel(uint64_t maximumDigitCount) {
    model = base::make<CalculatorModel>();
    delegate = std::make_shared<RecordingDelegate>();
    model->setDelegate(delegate);
    model->setMaximumDigitCount(maximumDigitCount);
    model->loadData();
    // Loading may already send notices and expressions; clearing both records last leaves a test
    // only what its own presses cause.
    delegate->clear();
    expressions.clear();
}

void CalculatorTest::press(const std::string& sequence) {
    // The whole sequence is translated before the first press, so a misspelt word is reported
    // before the model changes.
    for (CalculatorButton button : keys(sequence))
        model->buttonPressed(button);
}

}  // namespace calculator_testing
