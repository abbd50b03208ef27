// The constraint solver on its own: values, priorities, edits, removal,
// conflicts, constant changes and the ambiguity probe.
#include <gtest/gtest.h>

#include <random>

#include "base/Assert.h"
#include "ui/layout/Solver.h"

using namespace ui::layout;

namespace {

// Expressions are measured against zero, so eq(Expression(x) - 10) states x == 10, and le and ge
// likewise state expression <= 0 and expression >= 0. Leaving out the priority makes the
// constraint required.
Constraint eq(Expression e, double priority = kRequiredPriority) {
    return Constraint(std::move(e), Relation::Equal, priority);
}
Constraint le(Expression e, double priority = kRequiredPriority) {
    return Constraint(std::move(e), Relation::LessOrEqual, priority);
}
Constraint ge(Expression e, double priority = kRequiredPriority) {
    return Constraint(std::move(e), Relation::GreaterOrEqual, priority);
}

// gtest builds a new fixture for each test, so every test starts with an empty solver and
// variables that no constraint mentions yet.
class LayoutSolverTest : public ::testing::Test {
  protected:
    Variable x{"x"}, y{"y"}, z{"z"};
    Solver solver;

    // addConstraint returns a conflict when it refuses, so an empty result means success. The
    // fatal assertion leaves only this helper: a refused constraint fails the test, but the test
    // body still runs on.
    void add(const Constraint& c) { ASSERT_FALSE(solver.addConstraint(c).has_value()); }
};

TEST_F(LayoutSolverTest, RequiredEqualitiesChain) {
    add(eq(Expression(x) - 10));
    add(eq(Expression(y) - x - 5));
    // z hangs on x only through y: x = 10 gives y = 15, and twice that gives 30.
    add(eq(Expression(z) - 2 * Expression(y)));
    EXPECT_DOUBLE_EQ(solver.value(x), 10);
    EXPECT_DOUBLE_EQ(solver.value(y), 15);
    EXPECT_DOUBLE_EQ(solver.value(z), 30);
}

TEST_F(LayoutSolverTest, InequalitiesClampWeakerWishes) {
    add(ge(Expression(x) - 10));
    add(le(Expression(x) - 20));
    // This wish asks for x == 0 at priority 1. The required range is 10 to 20, so the nearest
    // permitted value, 10, wins.
    Constraint wish = eq(Expression(x) - 0, 1);
    add(wish);
    EXPECT_DOUBLE_EQ(solver.value(x), 10);
    // The first wish has to go before the second comes. With both at priority 1 the errors x and
    // 35 - x add up to 35 everywhere from 10 to 20, and no single answer would be best.
    solver.removeConstraint(wish);
    add(eq(Expression(x) - 35, 1));
    EXPECT_DOUBLE_EQ(solver.value(x), 20);
}

TEST_F(LayoutSolverTest, PrioritiesAreStrictLevels) {
    // Three wishes at 250 cannot outvote one at 251.
    add(eq(Expression(x) - 200, 250));
    add(eq(Expression(x) - 200, 250));
    add(eq(Expression(x) - 200, 250));
    // At x = 100 the three weaker wishes are off by 100 each, 300 in all, yet that total never
    // gets weighed against the error of 100 that the level above would have at 200.
    add(eq(Expression(x) - 100, 251));
    EXPECT_DOUBLE_EQ(solver.value(x), 100);
    // Within one level errors add up: the larger group wins.
    add(eq(Expression(y) - 40, 500));
    add(eq(Expression(y) - 60, 500));
    // At 60 the summed error of this level is 20, from the single wish for 40. At 40 it would be
    // 20 + 20 = 40, so 60 is cheaper.
    add(eq(Expression(y) - 60, 500));
    EXPECT_DOUBLE_EQ(solver.value(y), 60);
}

TEST_F(LayoutSolverTest, NonRequiredInequalityGivesWayOnlyToStronger) {
    add(le(Expression(x) - 50, 750));  // x <= 50 strongly wanted
    add(eq(Expression(x) - 80, 250));  // x == 80 weakly wanted
    EXPECT_DOUBLE_EQ(solver.value(x), 50);
    add(eq(Expression(x) - 90, 1000));  // required wins over both
    EXPECT_DOUBLE_EQ(solver.value(x), 90);
}

TEST_F(LayoutSolverTest, EditVariablesFollowSuggestionsWithinRequiredBounds) {
    add(ge(Expression(x) - 0));
    add(le(Expression(x) - 100));
    add(eq(Expression(y) - x - 10));
    // An edit acts like a strong wish at 999, just below required, so the bounds on x override a
    // suggestion and are not broken by it.
    solver.addEditVariable(x, 999);
    EXPECT_TRUE(solver.hasEditVariable(x));
    // Each case holds a suggestion and the x and y it must lead to. 140 is cut to 100 and -5 is
    // raised to 0, with y following at x + 10. The closing 60 shows that a clamped suggestion
    // leaves nothing behind.
    struct Case {
        double suggestion, x, y;
    } cases[] = {{40, 40, 50}, {140, 100, 110}, {-5, 0, 10}, {60, 60, 70}};
    for (const auto& c : cases) {
        solver.suggestValue(x, c.suggestion);
        EXPECT_DOUBLE_EQ(solver.value(x), c.x) << "suggestion " << c.suggestion;
        EXPECT_DOUBLE_EQ(solver.value(y), c.y) << "suggestion " << c.suggestion;
    }
    solver.removeEditVariable(x);
    EXPECT_FALSE(solver.hasEditVariable(x));
    // Both misuses raise an assertion failure: suggesting a value for a variable that is no longer
    // edited, and asking for an edit at the required priority, which could not give way to bounds.
    EXPECT_THROW(solver.suggestValue(x, 1), base::AssertionFailure);
    EXPECT_THROW(solver.addEditVariable(x, 1000), base::AssertionFailure);
}

TEST_F(LayoutSolverTest, RemovingAConstraintRestoresTheWeakerSolution) {
    add(eq(Expression(x) - 20, 10));
    Constraint pin = eq(Expression(x) - 10);
    add(pin);
    EXPECT_DOUBLE_EQ(solver.value(x), 10);
    solver.removeConstraint(pin);
    // The weak wish stayed in the solver while the pin overruled it, so x goes to 20 without
    // anything being added again.
    EXPECT_DOUBLE_EQ(solver.value(x), 20);
    EXPECT_FALSE(solver.hasConstraint(pin));
    EXPECT_THROW(solver.removeConstraint(pin), base::AssertionFailure);
}

TEST_F(LayoutSolverTest, RedundantEqualityStaysInForceWhenItsTwinGoes) {
    Constraint first = eq(Expression(x) - 10);
    // The two constraints say the same thing but are held and removed separately, so removing one
    // must not take the other's effect with it.
    Constraint twin = eq(Expression(x) - 10);
    add(first);
    add(twin);
    // The weak wish makes the last removal visible: x can reach 50 only when neither twin holds it
    // at 10.
    add(eq(Expression(x) - 50, 1));
    solver.removeConstraint(first);
    EXPECT_DOUBLE_EQ(solver.value(x), 10);
    solver.removeConstraint(twin);
    EXPECT_DOUBLE_EQ(solver.value(x), 50);
}

TEST_F(LayoutSolverTest, UnsatisfiableRequiredConstraintsAreReportedNotAdded) {
    Constraint ten = eq(Expression(x) - 10);
    add(ten);
    Constraint twenty = eq(Expression(x) - 20);
    auto conflict = solver.addConstraint(twenty);
    ASSERT_TRUE(conflict.has_value());
    // A conflict lists the refused constraint first and then the held ones it clashes with.
    ASSERT_EQ(conflict->constraints.size(), 2u);
    EXPECT_EQ(conflict->constraints[0], twenty);
    EXPECT_EQ(conflict->constraints[1], ten);
    EXPECT_FALSE(solver.hasConstraint(twenty));
    EXPECT_DOUBLE_EQ(solver.value(x), 10);

    // Inequalities through the artificial-variable phase.
    Constraint atLeast = ge(Expression(y) - 100);
    add(atLeast);
    // With x fixed at 10 this means y <= 50, which cannot hold together with y >= 100.
    Constraint atMost = le(Expression(y) - x - 40);  // y <= 50
    conflict = solver.addConstraint(atMost);
    ASSERT_TRUE(conflict.has_value());
    EXPECT_EQ(conflict->constraints[0], atMost);
    // The constraint that fixes x has a part in this conflict too, so the test looks for atLeast
    // anywhere in the list and does not count on its position.
    EXPECT_NE(std::find(conflict->constraints.begin(), conflict->constraints.end(), atLeast),
              conflict->constraints.end());
    EXPECT_DOUBLE_EQ(solver.value(y), 100);

    // The tableau is still sound: taking the obstacles away makes room.
    solver.removeConstraint(ten);
    // The order matters here. x == 20 is accepted only once x == 10 is gone, and then atMost means
    // y <= 60, so y >= 100 must leave before it can be added.
    add(twenty);
    solver.removeConstraint(atLeast);
    add(atMost);
    // The weak pull towards 1000 drives y up against its limit, which makes the limit itself
    // readable: 20 + 40 = 60.
    add(eq(Expression(y) - 1000, 1));
    EXPECT_DOUBLE_EQ(solver.value(x), 20);
    EXPECT_DOUBLE_EQ(solver.value(y), 60);
}

TEST_F(LayoutSolverTest, ConstantChangesAreIncrementalAndRefusedWhenImpossible) {
    Constraint left = eq(Expression(x) - 10);
    Constraint width = eq(Expression(y) - x - 100);  // right = left + 100
    Constraint bound = le(Expression(y) - 300);
    add(left);
    add(width);
    add(bound);
    size_t rows = solver.rowCount();
    // The new number replaces the constant of the expression, so it carries the opposite sign of
    // the position: x - 50 == 0 puts x at 50, and y follows to 150.
    ASSERT_FALSE(solver.updateConstant(left, -50).has_value());
    EXPECT_DOUBLE_EQ(solver.value(x), 50);
    EXPECT_DOUBLE_EQ(solver.value(y), 150);
    // An unchanged row count shows that the update neither added rows to the tableau nor dropped
    // any.
    EXPECT_EQ(solver.rowCount(), rows);
    // y becomes 50 + 250 = 300, exactly on the bound. Touching a bound is allowed.
    ASSERT_FALSE(solver.updateConstant(width, -250).has_value());
    EXPECT_DOUBLE_EQ(solver.value(y), 300);

    // x = 100 would push the right edge to 350 > 300.
    auto conflict = solver.updateConstant(left, -100);
    ASSERT_TRUE(conflict.has_value());
    EXPECT_EQ(conflict->constraints[0], left);
    // The constraint started at -10, so reading -50 shows two things: an accepted update is
    // written into the constraint itself, and a refused one leaves the last accepted constant in
    // place.
    EXPECT_DOUBLE_EQ(left.expression().constant(), -50);
    EXPECT_DOUBLE_EQ(solver.value(x), 50);
    EXPECT_DOUBLE_EQ(solver.value(y), 300);
    // And it goes on working.
    ASSERT_FALSE(solver.updateConstant(bound, -1000).has_value());
    // This is the same change that was refused above. It passes now because the bound was first
    // raised to 1000, and y lands on 100 + 250.
    ASSERT_FALSE(solver.updateConstant(left, -100).has_value());
    EXPECT_DOUBLE_EQ(solver.value(y), 350);
}

TEST_F(LayoutSolverTest, AmbiguityProbeFindsUnpinnedVariables) {
    add(eq(Expression(x) + y - 100));
    add(ge(Expression(x) - 0));
    add(ge(Expression(y) - 0));
    Variable unknown("unknown");
    // x may lie anywhere from 0 to 100 with y making up the rest, so both are free. A variable
    // that the solver has never met counts as free as well.
    auto free = solver.ambiguousVariables({x, y, unknown});
    ASSERT_EQ(free.size(), 3u);
    // Pinned from below through a preference: no longer free.
    add(eq(Expression(x) - 30, 250));
    EXPECT_TRUE(solver.ambiguousVariables({x, y}).empty());
    EXPECT_DOUBLE_EQ(solver.value(y), 70);
    // The probe never disturbs the solver.
    EXPECT_DOUBLE_EQ(solver.value(x), 30);
    // Two equal wishes that cannot both hold leave a range of optima.
    add(le(Expression(z) - 80));
    add(ge(Expression(z) - 20));
    Solver other;
    ASSERT_FALSE(other.addConstraint(eq(Expression(x) + y - 100)).has_value());
    ASSERT_FALSE(other.addConstraint(eq(Expression(x) - 100, 500)).has_value());
    // Along x + y == 100 the two errors are 100 - x and 100 - y. Between 0 and 100 they always add
    // up to 100, so no point on that stretch is better than another.
    ASSERT_FALSE(other.addConstraint(eq(Expression(y) - 100, 500)).has_value());
    EXPECT_EQ(other.ambiguousVariables({x, y}).size(), 2u);
}

// Random systems: the incrementally maintained tableau must give the same
// answer as one built from scratch with the surviving constraints. Every
// variable has its own weak wish at its own level, so the optimum is unique.
TEST(LayoutSolverRandomTest, IncrementalAgreesWithFromScratch) {
    // The fixed seed repeats the same walk on each run, so a failing round can be reproduced with
    // the same standard library.
    std::mt19937 random(7);
    constexpr int kVariables = 12;
    std::vector<Variable> vars;
    for (int i = 0; i < kVariables; ++i)
        vars.emplace_back("v" + std::to_string(i));
    std::uniform_int_distribution<int> pick(0, kVariables - 1);
    std::uniform_int_distribution<int> offset(-50, 50);
    std::uniform_int_distribution<int> kind(0, 5);
    int conflicts = 0;

    for (int round = 0; round < 20; ++round) {
        Solver incremental;
        std::vector<Constraint> held;
        for (int i = 0; i < kVariables; ++i) {
            // The wishes fill the first kVariables places of held, with priorities 1 to 12. No two
            // share a level, and all lie below the 150 or more that later constraints get.
            Constraint wish(Expression(vars[i]) - offset(random) * 3, Relation::Equal, 1 + i);
            ASSERT_FALSE(incremental.addConstraint(wish).has_value());
            held.push_back(wish);
        }
        for (int step = 0; step < 60; ++step) {
            int k = kind(random);
            if (k == 5 && held.size() > kVariables) {
                // Choosing starts behind the wishes, so they are never removed. Losing one could
                // leave its variable free and the optimum no longer unique.
                std::uniform_int_distribution<size_t> which(kVariables, held.size() - 1);
                size_t index = which(random);
                incremental.removeConstraint(held[index]);
                held.erase(held.begin() + index);
                continue;
            }
            if (k == 4 && held.size() > kVariables) {
                std::uniform_int_distribution<size_t> which(kVariables, held.size() - 1);
                // c is a copy and is not stored back, so the rebuild below relies on copies of a
                // constraint sharing the updated constant.
                Constraint c = held[which(random)];
                if (incremental.updateConstant(c, offset(random)))
                    ++conflicts;
                continue;
            }
            // Two equal picks are skipped, since both terms would fall on one variable, and with
            // multiplier 1 they would cancel out.
            int a = pick(random), b = pick(random);
            if (a == b)
                continue;
            Relation relation = k < 2 ? Relation::Equal
                                      : (k == 2 ? Relation::LessOrEqual : Relation::GreaterOrEqual);
            // Even kinds are required. Odd ones get 150, 250 or 350 for k = 1, 3 and 5; kind 5
            // arrives here only while there is nothing to remove.
            double priority = (k % 2 == 0) ? kRequiredPriority : 100 + 50 * k;
            double multiplier = (step % 3 == 0) ? 0.5 : (step % 3 == 1 ? 1.0 : 2.0);
            Constraint c(Expression(vars[a]) - multiplier * Expression(vars[b]) - offset(random),
                         relation, priority);
            if (incremental.addConstraint(c)) {
                ++conflicts;
            } else {
                held.push_back(c);
            }
        }
        // held contains only accepted constraints, so together they can be satisfied and the new
        // solver must take every one of them.
        Solver scratch;
        for (const auto& c : held) {
            ASSERT_FALSE(scratch.addConstraint(c).has_value()) << "round " << round;
        }
        for (const auto& v : vars) {
            // The two solvers reach the answer through different steps, so rounding may differ and
            // exact equality would ask too much.
            EXPECT_NEAR(incremental.value(v), scratch.value(v), 1e-6)
                << "round " << round << " " << v.name();
        }
        // With a wish on every variable nothing is left free.
        EXPECT_TRUE(incremental.ambiguousVariables(vars).empty()) << "round " << round;
        // Required constraints hold.
        for (const auto& c : held) {
            if (!c.isRequired())
                continue;
            double value = c.expression().constant();
            for (const auto& t : c.expression().terms()) {
                value += t.coefficient * incremental.value(t.variable);
            }
            switch (c.relation()) {
                case Relation::Equal:
                    EXPECT_NEAR(value, 0, 1e-6);
                    break;
                case Relation::LessOrEqual:
                    EXPECT_LE(value, 1e-6);
                    break;
                case Relation::GreaterOrEqual:
                    EXPECT_GE(value, -1e-6);
                    break;
            }
        }
    }
    // The walk must have met refusals too, or it proves less than it seems.
    EXPECT_GT(conflicts, 20);
}

}  // namespace
