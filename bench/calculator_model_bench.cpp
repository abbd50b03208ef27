// The time of 1,000 key presses through complete calculations in the
// calculator model (texts, the evaluator loaded from beside the executable,
// notices to a delegate), beside the same arithmetic done directly on MPFR
// numbers read from and written to text, in one run.
#include <benchmark/benchmark.h>
#include <mpfr.h>

#include <memory>
#include <string>
#include <vector>

#include "CalculatorButton.h"
#include "CalculatorModel.h"
#include "base/Make.h"
#include "calculate/Decimal.h"

namespace {

using B = CalculatorButton;

class CountingDelegate : public CalculatorModelDelegate {
  public:
    void calculatorModelDidUpdateDisplayValue(CalculatorModel&,
                                              const DisplayValue& value,
                                              bool) override {
        benchmark::DoNotOptimize(value.value().data());
        ++notices;
    }
    void calculatorModelDidUpdateActiveState(CalculatorModel&, bool, CalculatorButton) override {
        ++notices;
    }
    void calculatorModelDidUpdateAlternate(CalculatorModel&, bool, CalculatorButton) override {
        ++notices;
    }
    int64_t notices = 0;
};

// 12.5 × 3 + 4 ÷ 2 =   then   30 sin   then   2 ^ 10 =   then   7 m+   then   AC
const std::vector<CalculatorButton>& round() {
    static const std::vector<CalculatorButton> keys = {
        B::Digit1, B::Digit2, B::Decimal, B::Digit5, B::Multiply,  B::Digit3, B::Add,    B::Digit4,
        B::Divide, B::Digit2, B::Equals,  B::Digit3, B::Digit0,    B::Sine,   B::Digit2, B::Power,
        B::Digit1, B::Digit0, B::Equals,  B::Digit7, B::MemoryAdd, B::Clear,  B::Clear,
    };
    return keys;
}

constexpr int64_t kPresses = 1000;

void BM_ModelKeyPresses(benchmark::State& state) {
    auto model = base::make<CalculatorModel>();
    auto delegate = std::make_shared<CountingDelegate>();
    model->setDelegate(delegate);
    model->setMaximumDigitCount(9);
    model->buttonPressed(B::Digit1);  // loads the evaluator outside the timing
    model->buttonPressed(B::Sine);
    int64_t total = 0;
    for (auto _ : state) {
        int64_t pressed = 0;
        while (pressed < kPresses) {  // whole rounds: 44 of 23 keys
            for (CalculatorButton key : round()) {
                model->buttonPressed(key);
                ++pressed;
            }
        }
        total += pressed;
    }
    state.SetItemsProcessed(total);
}
BENCHMARK(BM_ModelKeyPresses)->Unit(benchmark::kMicrosecond);

// The evaluations of one round, on MPFR directly: 12.5*3, 4/2, 37.5+2,
// sin(30 degrees), 2^10, 0+7, each read from text and written as 34 digits.
void BM_MpfrDirectSameArithmetic(benchmark::State& state) {
    mpfr_t r, a, b;
    mpfr_inits2(calculate::Decimal::kPrecision, r, a, b, static_cast<mpfr_ptr>(nullptr));
    auto finish = [&] {
        mpfr_exp_t exponent;
        char* text = mpfr_get_str(nullptr, &exponent, 10, calculate::Decimal::kSignificantDigits, r,
                                  MPFR_RNDN);
        benchmark::DoNotOptimize(text);
        mpfr_free_str(text);
    };
    auto binary = [&](const char* x, const char* y,
                      int (*op)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t)) {
        mpfr_set_str(a, x, 10, MPFR_RNDN);
        mpfr_set_str(b, y, 10, MPFR_RNDN);
        op(r, a, b, MPFR_RNDN);
        finish();
    };
    const int64_t rounds = (kPresses + static_cast<int64_t>(round().size()) - 1) /
                           static_cast<int64_t>(round().size());
    for (auto _ : state) {
        for (int64_t i = 0; i < rounds; ++i) {
            binary("12.5", "3", mpfr_mul);
            binary("4", "2", mpfr_div);
            binary("37.5", "2", mpfr_add);
            mpfr_set_str(a, "30", 10, MPFR_RNDN);
            mpfr_const_pi(b, MPFR_RNDN);
            mpfr_mul(a, a, b, MPFR_RNDN);
            mpfr_div_ui(a, a, 180, MPFR_RNDN);
            mpfr_sin(r, a, MPFR_RNDN);
            finish();
            binary("2", "10", mpfr_pow);
            binary("0", "7", mpfr_add);
        }
    }
    mpfr_clears(r, a, b, static_cast<mpfr_ptr>(nullptr));
    state.SetItemsProcessed(state.iterations() * rounds * static_cast<int64_t>(round().size()));
}
BENCHMARK(BM_MpfrDirectSameArithmetic)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
