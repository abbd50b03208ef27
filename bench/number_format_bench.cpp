// Formatting 1,000,000 doubles through base::NumberFormatter beside the same
// work done on a raw ICU formatter, in one run. Goal: within 1.5x of raw ICU.
#include <benchmark/benchmark.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "base/Locale.h"
#include "base/NumberFormatter.h"

namespace {

constexpr size_t kCount = 1'000'000;

// The list is built on the first call and kept for the life of the process. The fixed seed makes
// it the same in each run, and callers fetch it before their timed loop, so drawing the numbers is
// not measured.
const std::vector<double>& numbers() {
    static const std::vector<double> values = [] {
        std::mt19937_64 random(42);
        // Draws the exponent, not the number, so small and large values are equally common: a draw
        // of -3 gives 0.001, 2 gives 100, and nothing reaches 1,000,000,000.
        std::uniform_real_distribution<double> magnitude(-3, 9);
        std::vector<double> out;
        out.reserve(kCount);
        for (size_t i = 0; i < kCount; ++i) {
            double value = std::pow(10.0, magnitude(random));
            // Indexes 0, 3, 6 and so on turn negative, so about a third of the values take the
            // minus sign path.
            out.push_back(i % 3 == 0 ? -value : value);
        }
        return out;
    }();
    return values;
}

// The same values in the same order as text. std::to_string writes six fraction digits, so
// 0.00123456 becomes "0.001235" and the formatters still have to round to three.
const std::vector<std::string>& decimalTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        out.reserve(kCount);
        for (double value : numbers())
            out.push_back(std::to_string(value));
        return out;
    }();
    return texts;
}

base::NumberFormatter formatter() {
    base::NumberFormatter formatter;
    formatter.setLocale(base::Locale("de_DE"));
    formatter.setNumberStyle(base::NumberFormatter::Style::Decimal);
    formatter.setMaximumFractionDigits(3);
    return formatter;
}

// Locale and fraction limit must stay equal to those in formatter(), or the two sides do different
// work. With these settings 1234.5678 comes out as "1.234,568", and 2.5 as "2,5" without padding
// zeros.
icu::number::LocalizedNumberFormatter rawFormatter() {
    return icu::number::NumberFormatter::withLocale(icu::Locale("de_DE"))
        .precision(icu::number::Precision::maxFraction(3));
}

void NumberFormatterDoubles(benchmark::State& state) {
    base::NumberFormatter subject = formatter();
    const auto& values = numbers();
    for (auto _ : state) {
        for (double value : values)
            benchmark::DoNotOptimize(subject.stringFromNumber(value));
    }
    // One iteration is the whole list, so the reported time is for a million values; this adds the
    // rate per value.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
}

void RawIcuDoubles(benchmark::State& state) {
    icu::number::LocalizedNumberFormatter subject = rawFormatter();
    const auto& values = numbers();
    for (auto _ : state) {
        for (double value : values) {
            // ICU calls do nothing when handed a failed status, so each value starts with a fresh
            // one.
            UErrorCode status = U_ZERO_ERROR;
            auto formatted = subject.formatDouble(value, status);
            // toUTF8String appends, hence a new string per value. The temporary string may point
            // into the formatted result, which therefore has to outlive the conversion.
            std::string text;
            formatted.toTempString(status).toUTF8String(text);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
}

void NumberFormatterDecimalTexts(benchmark::State& state) {
    base::NumberFormatter subject = formatter();
    const auto& texts = decimalTexts();
    for (auto _ : state) {
        for (const auto& text : texts)
            benchmark::DoNotOptimize(subject.stringFromDecimalText(text));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * texts.size()));
}

void RawIcuDecimalTexts(benchmark::State& state) {
    icu::number::LocalizedNumberFormatter subject = rawFormatter();
    const auto& texts = decimalTexts();
    for (auto _ : state) {
        for (const auto& text : texts) {
            UErrorCode status = U_ZERO_ERROR;
            // StringPiece only views the text, which stays alive in the static list.
            auto formatted = subject.formatDecimal(
                icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), status);
            std::string out;
            formatted.toTempString(status).toUTF8String(out);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * texts.size()));
}

}  // namespace

// The goal is judged by comparing neighbours: the first two share the doubles, the last two the
// texts.
BENCHMARK(NumberFormatterDoubles)->Unit(benchmark::kMillisecond);
BENCHMARK(RawIcuDoubles)->Unit(benchmark::kMillisecond);
BENCHMARK(NumberFormatterDecimalTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(RawIcuDecimalTexts)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
