// Evaluations per second of the calculator's expression texts through
// CalculatePerformExpression, beside the same computations written directly
// against MPFR at the evaluator's precision (read the operands from text,
// compute, write 34 digits), in one run. The difference is the cost of the
// language: scanning, checks and bounds.
#include <benchmark/benchmark.h>
#include <mpfr.h>

#include <functional>
#include <string>
#include <vector>

#include "calculate/CalculatePerformExpression.h"
#include "calculate/Decimal.h"

namespace {

// Two benchmarks walk the same table of rows. One passes each row's text to
// CalculatePerformExpression; the other runs the row's lambda on three reused MPFR numbers and
// turns the result into decimal digits. Both report one item per row, so their items per second
// compare directly, and a new row must do the same arithmetic in its text and its lambda.
constexpr mpfr_prec_t kPrecision = calculate::Decimal::kPrecision;

// One row: the evaluator text, and the same work on MPFR numbers.
struct Row {
    const char* text;
    // Leaves the answer in `result`; `a` and `b` are scratch and may be overwritten. An mpfr_t is
    // an array, so the parameters are pointers and the writes reach the caller's numbers.
    std::function<void(mpfr_t result, mpfr_t a, mpfr_t b)> direct;
};

void read(mpfr_t x, const char* text) {
    mpfr_set_str(x, text, 10, MPFR_RNDN);
}

const std::vector<Row>& rows() {
    // Built on the first call and shared by both benchmarks afterwards.
    static const std::vector<Row> table = {
        {"(12)+(3.5)",
         [](mpfr_t r, mpfr_t a, mpfr_t b) {
             read(a, "12");
             read(b, "3.5");
             mpfr_add(r, a, b, MPFR_RNDN);
         }},
        {"(12)-(3.5)",
         [](mpfr_t r, mpfr_t a, mpfr_t b) {
             read(a, "12");
             read(b, "3.5");
             mpfr_sub(r, a, b, MPFR_RNDN);
         }},
        {"(12)*(3.5)",
         [](mpfr_t r, mpfr_t a, mpfr_t b) {
             read(a, "12");
             read(b, "3.5");
             mpfr_mul(r, a, b, MPFR_RNDN);
         }},
        {"(1)/(3)",
         [](mpfr_t r, mpfr_t a, mpfr_t b) {
             read(a, "1");
             read(b, "3");
             mpfr_div(r, a, b, MPFR_RNDN);
         }},
        {"pow(2, 10)",
         [](mpfr_t r, mpfr_t a, mpfr_t b) {
             read(a, "2");
             read(b, "10");
             mpfr_pow(r, a, b, MPFR_RNDN);
         }},
        {"pow(3,2)",
         [](mpfr_t r, mpfr_t a, mpfr_t b) {
             read(a, "3");
             read(b, "2");
             mpfr_pow(r, a, b, MPFR_RNDN);
         }},
        {"pow(10,3)*(1.5)",
         [](mpfr_t r, mpfr_t a, mpfr_t b) {
             read(a, "10");
             read(b, "3");
             mpfr_pow(r, a, b, MPFR_RNDN);
             // The power, 1000, is already in r, so a can take the next operand: 1000 * 1.5 =
             // 1500. MPFR lets the result be an operand too.
             read(a, "1.5");
             mpfr_mul(r, r, a, MPFR_RNDN);
         }},
        {"pow(27,(1.0/3))",
         [](mpfr_t r, mpfr_t a, mpfr_t b) {
             read(a, "1.0");
             read(b, "3");
             // The exponent goes into b, which frees a for the base. A third is rounded here, so
             // the power is 3 only to within rounding.
             mpfr_div(b, a, b, MPFR_RNDN);
             read(a, "27");
             mpfr_pow(r, a, b, MPFR_RNDN);
         }},
        {"-pow(8,(1.0/3))",
         [](mpfr_t r, mpfr_t a, mpfr_t b) {
             read(a, "1.0");
             read(b, "3");
             mpfr_div(b, a, b, MPFR_RNDN);
             read(a, "8");
             mpfr_pow(r, a, b, MPFR_RNDN);
             // The minus applies to the finished power, giving about -2, and not to the base 8.
             mpfr_neg(r, r, MPFR_RNDN);
         }},
        {"log(8)/log(2)",
         [](mpfr_t r, mpfr_t a, mpfr_t b) {
             read(a, "8");
             read(b, "2");
             // Base 10 logarithms, taken in place; the quotient is 3 in whatever base.
             mpfr_log10(a, a, MPFR_RNDN);
             mpfr_log10(b, b, MPFR_RNDN);
             mpfr_div(r, a, b, MPFR_RNDN);
         }},
        {"(5 / 100) * 200",
         [](mpfr_t r, mpfr_t a, mpfr_t b) {
             read(a, "5");
             read(b, "100");
             mpfr_div(r, a, b, MPFR_RNDN);
             // The quotient 0.05 is formed and rounded first, as the brackets ask, then multiplied
             // by 200 to give 10.
             read(a, "200");
             mpfr_mul(r, r, a, MPFR_RNDN);
         }},
        {"exp(2)",
         [](mpfr_t r, mpfr_t a, mpfr_t) {
             read(a, "2");
             mpfr_exp(r, a, MPFR_RNDN);
         }},
        {"ln(2)",
         [](mpfr_t r, mpfr_t a, mpfr_t) {
             read(a, "2");
             // mpfr_log is the natural logarithm.
             mpfr_log(r, a, MPFR_RNDN);
         }},
        {"12!",
         [](mpfr_t r, mpfr_t a, mpfr_t) {
             read(a, "12");
             // mpfr_fac_ui takes an unsigned integer, so the operand read from text is converted
             // first; 12! is 479001600.
             mpfr_fac_ui(r, mpfr_get_ui(a, MPFR_RNDN), MPFR_RNDN);
         }},
        {"sind(30)",
         [](mpfr_t r, mpfr_t a, mpfr_t b) {
             read(a, "30");
             // Degrees become radians before the sine: 30 * pi / 180 is pi / 6, whose sine is 0.5.
             mpfr_const_pi(b, MPFR_RNDN);
             mpfr_mul(a, a, b, MPFR_RNDN);
             mpfr_div_ui(a, a, 180, MPFR_RNDN);
             mpfr_sin(r, a, MPFR_RNDN);
         }},
        {"sin(30)",
         [](mpfr_t r, mpfr_t a, mpfr_t) {
             // No conversion here: 30 is in radians, and the sine is about -0.988.
             read(a, "30");
             mpfr_sin(r, a, MPFR_RNDN);
         }},
        {"tanh(1)",
         [](mpfr_t r, mpfr_t a, mpfr_t) {
             read(a, "1");
             mpfr_tanh(r, a, MPFR_RNDN);
         }},
        {"pi", [](mpfr_t r, mpfr_t, mpfr_t) { mpfr_const_pi(r, MPFR_RNDN); }},
    };
    return table;
}

void BM_CalculatePerformExpression(benchmark::State& state) {
    char answer[101];
    for (auto _ : state) {
        for (const auto& row : rows()) {
            bool ok = CalculatePerformExpression(row.text, 100, 1, answer);
            benchmark::DoNotOptimize(ok);
        }
    }
    // One item is one expression, so a pass over the 18 rows counts 18.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rows().size()));
}
BENCHMARK(BM_CalculatePerformExpression);

void BM_MpfrDirect(benchmark::State& state) {
    mpfr_t result, a, b;
    // Allocated once outside the timed loop. The list of numbers ends at a null pointer, and the
    // cast gives it pointer type, which a variadic call can't infer.
    mpfr_inits2(kPrecision, result, a, b, static_cast<mpfr_ptr>(nullptr));
    for (auto _ : state) {
        for (const auto& row : rows()) {
            row.direct(result, a, b);
            mpfr_exp_t exponent;
            // With a null buffer MPFR allocates the digits itself, hence mpfr_free_str below. The
            // digits carry no decimal point: 15.5 comes back as 155 and zeros, with exponent 2.
            char* text = mpfr_get_str(nullptr, &exponent, 10,
                                      calculate::Decimal::kSignificantDigits, result, MPFR_RNDN);
            benchmark::DoNotOptimize(text);
            mpfr_free_str(text);
        }
    }
    mpfr_clears(result, a, b, static_cast<mpfr_ptr>(nullptr));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rows().size()));
}
BENCHMARK(BM_MpfrDirect);

}  // namespace

BENCHMARK_MAIN();
