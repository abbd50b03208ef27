#pragma once
// A last-in-first-out stack of values as a chain of nodes from the top down.
// Shared by reference, never copied: its contents move between stacks only
// through items(), which copies the elements into new nodes.

#include <memory>
#include <optional>
#include <utility>
#include <vector>

template <class T>
class Stack {
  public:
    Stack() = default;
    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;
    ~Stack() { popAll(); }

    void push(T item) { top_ = std::make_unique<StackNode>(std::move(item), std::move(top_)); }

    // The top element, removed; none when empty.
    std::optional<T> pop() {
        if (!top_)
            return std::nullopt;
        T item = std::move(top_->item);
        top_ = std::move(top_->next);
        return item;
    }

    void popAll() {
        while (top_)
            top_ = std::move(top_->next);  // one node at a time, so no deep recursion
    }

    std::optional<T> peek() const {
        if (!top_)
            return std::nullopt;
        return top_->item;
    }

    bool isEmpty() const { return !top_; }

    // All elements, top first.
    std::vector<T> items() const {
        std::vector<T> out;
        for (const StackNode* node = top_.get(); node; node = node->next.get())
            out.push_back(node->item);
        return out;
    }

    // Replaces the contents so that items()[0] ends on top.
    void setItems(const std::vector<T>& items) {
        popAll();
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            push(*it);
    }

  private:
    struct StackNode {
        StackNode(T item, std::unique_ptr<StackNode> next)
            : item(std::move(item)), next(std::move(next)) {}
        T item;
        std::unique_ptr<StackNode> next;
    };

    std::unique_ptr<StackNode> top_;
};
