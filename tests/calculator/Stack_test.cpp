// The model's stack and the precedence of its items.
#include "Stack.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BinaryOperator.h"
#include "CalculatorStackItem.h"

namespace {

// Checks that the stack lists and accepts its items top first, and that an item's precedence grows
// with the parentheses open around it.
TEST(Stack, PushPopPeekAndItems) {
    Stack<std::string> stack;
    EXPECT_FALSE(stack.pop());
    EXPECT_FALSE(stack.peek());
    stack.popAll();
    EXPECT_TRUE(stack.items().empty());
    stack.push("a");
    stack.push("b");
    stack.push("c");
    EXPECT_EQ(stack.items(), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(stack.peek(), "c");

    Stack<std::string> copy;
    copy.setItems(stack.items());
    EXPECT_EQ(stack.pop(), "c");
    EXPECT_EQ(stack.pop(), "b");
    EXPECT_EQ(stack.pop(), "a");
    EXPECT_FALSE(stack.pop());
    EXPECT_EQ(copy.items(), (std::vector<std::string>{"c", "b", "a"}));

    copy.setItems({"x", "y"});
    EXPECT_EQ(copy.pop(), "x");
    EXPECT_EQ(copy.pop(), "y");
    EXPECT_TRUE(copy.isEmpty());

    Stack<int> deep;  // destroyed one node at a time
    // Leaving the scope is the real check: destructors that called each other from node to node
    // would nest 200000 deep and could exhaust the call stack.
    for (int i = 0; i < 200000; ++i)
        deep.push(i);
}

// The result is open * kMaximumPrecedence plus the operator's own precedence: Multiply inside two
// parentheses gives 2 * 3 + 2 = 8. The weakest operator one level in, 4, thus still beats the
// strongest outside, 3.
TEST(CalculatorStackItem, EachOpenParenthesisRaisesThePrecedenceByOneBand) {
    auto item = [](BinaryOperator::Value op, uint64_t open) {
        return CalculatorStackItem("1", std::make_shared<BinaryOperator>(op), open).precedence();
    };
    EXPECT_EQ(item(BinaryOperator::Add, 0), 1u);
    EXPECT_EQ(item(BinaryOperator::Multiply, 2), 8u);
    EXPECT_EQ(item(BinaryOperator::Logarithm, 1), 6u);
    EXPECT_EQ(item(BinaryOperator::Subtract, 1), kMaximumPrecedence * 1 + kMinimumPrecedence);
}

}  // namespace
