// Auto layout: 1,000 constraints solved from scratch, and one incremental
// constant change, both on the bare solver and through views.
#include <benchmark/benchmark.h>

#include <vector>

#include "base/Make.h"
#include "ui/layout/LayoutAnchor.h"
#include "ui/layout/LayoutConstraint.h"
#include "ui/layout/LayoutEngine.h"
#include "ui/layout/Solver.h"
#include "ui/views/View.h"

namespace {

using namespace ui::layout;

constexpr int kBoxes = 250;  // four constraints each

// A row of boxes: each starts 8 after the previous one ends, is at least 20
// wide and would like to be 30; a required bound keeps the row inside 10,000.
struct SolverRow {
    std::vector<Variable> x, w;
    std::vector<Constraint> constraints;

    SolverRow() {
        for (int i = 0; i < kBoxes; ++i) {
            x.emplace_back("x" + std::to_string(i));
            w.emplace_back("w" + std::to_string(i));
        }
        for (int i = 0; i < kBoxes; ++i) {
            Expression start =
                i == 0 ? Expression(x[0]) - 0.0 : Expression(x[i]) - x[i - 1] - w[i - 1] - 8.0;
            constraints.emplace_back(start, Relation::Equal);
            constraints.emplace_back(Expression(w[i]) - 20.0, Relation::GreaterOrEqual);
            constraints.emplace_back(Expression(w[i]) - 30.0, Relation::Equal, 500);
            constraints.emplace_back(Expression(x[i]) + w[i] - 10000.0, Relation::LessOrEqual);
        }
    }
};

void BM_SolverFromScratch(benchmark::State& state) {
    SolverRow row;
    for (auto _ : state) {
        Solver solver;
        for (const auto& c : row.constraints)
            solver.addConstraint(c);
        benchmark::DoNotOptimize(solver.value(row.x.back()));
    }
    state.counters["constraints"] = static_cast<double>(row.constraints.size());
}
BENCHMARK(BM_SolverFromScratch)->Unit(benchmark::kMillisecond);

void BM_SolverConstantChange(benchmark::State& state) {
    SolverRow row;
    Solver solver;
    for (const auto& c : row.constraints)
        solver.addConstraint(c);
    // The gap before the middle box.
    const Constraint& gap = row.constraints[4 * (kBoxes / 2)];
    double constant = gap.expression().constant();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        solver.updateConstant(gap, flip ? constant - 4 : constant);
        benchmark::DoNotOptimize(solver.value(row.x.back()));
    }
}
BENCHMARK(BM_SolverConstantChange)->Unit(benchmark::kMicrosecond);

// A like row of views under a root, placed by anchors: five constraints a
// box, 1,000 in all.
constexpr int kViewBoxes = 200;

struct ViewRow {
    std::shared_ptr<ui::View> root = base::make<ui::View>(gfx::Rect{0, 0, 10000, 100});
    std::shared_ptr<ui::LayoutConstraint> middleGap;

    ViewRow() {
        std::shared_ptr<ui::View> previous;
        for (int i = 0; i < kViewBoxes; ++i) {
            auto box = base::make<ui::View>();
            box->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(box);
            auto start =
                previous
                    ? box->leadingAnchor()->constraintEqualToAnchor(previous->trailingAnchor(), 8)
                    : box->leadingAnchor()->constraintEqualToAnchor(root->leadingAnchor());
            auto wide = box->widthAnchor()->constraintEqualToConstant(30);
            wide->setPriority(500);
            ui::LayoutConstraint::activateConstraints({
                start,
                box->widthAnchor()->constraintGreaterThanOrEqualToConstant(20),
                wide,
                box->topAnchor()->constraintEqualToAnchor(root->topAnchor()),
                box->heightAnchor()->constraintEqualToConstant(20),
            });
            if (i == kViewBoxes / 2)
                middleGap = start;
            previous = box;
        }
    }
};

void BM_ViewsFromScratch(benchmark::State& state) {
    ViewRow row;
    size_t constraints = 0;
    for (auto _ : state) {
        // A new engine each time: it reads the tree and solves it whole.
        ui::layout::LayoutEngine engine(*row.root);
        engine.layout();
        constraints = engine.solver().constraintCount();
    }
    // The app's 1,000 and the engine's own (the root's four).
    state.counters["constraints"] = static_cast<double>(constraints);
}
BENCHMARK(BM_ViewsFromScratch)->Unit(benchmark::kMillisecond);

void BM_ViewsConstantChange(benchmark::State& state) {
    ViewRow row;
    row.root->layoutIfNeeded();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        row.middleGap->setConstant(flip ? 12 : 8);
        row.root->layoutIfNeeded();
        benchmark::DoNotOptimize(row.root->subviews().back()->frame());
    }
}
BENCHMARK(BM_ViewsConstantChange)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
