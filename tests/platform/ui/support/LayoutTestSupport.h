#pragma once
// Helpers for the auto layout tests: a view with a chosen intrinsic size and
// baselines, a plain root to lay out, and a catcher of log lines.

#include <memory>
#include <string>
#include <vector>

#include "base/Logger.h"
#include "base/Make.h"
#include "gfx/Geometry.h"
#include "ui/layout/LayoutConstraint.h"
#include "ui/views/View.h"

namespace layout_test {

// Stands in for a label: an intrinsic size and a first baseline at a fixed
// distance from its top (last baseline as far from its bottom).
class SizedView : public ui::View {
  public:
    explicit SizedView(gfx::Size size = {ui::View::NoIntrinsicMetric, ui::View::NoIntrinsicMetric},
                       double baseline = 0)
        : size_(size), baseline_(baseline) {
        setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    std::string className() const override { return "SizedView"; }
    gfx::Size intrinsicContentSize() const override { return size_; }
    double firstBaselineOffsetFromTop() const override { return baseline_; }
    double lastBaselineOffsetFromBottom() const override { return baseline_; }

    void setSize(gfx::Size size) {
        size_ = size;
        invalidateIntrinsicContentSize();
    }

  private:
    gfx::Size size_;
    double baseline_;
};

inline std::shared_ptr<SizedView> sized(double w, double h, double baseline = 0) {
    return base::make<SizedView>(gfx::Size{w, h}, baseline);
}

// A view placed by constraints only, without an intrinsic size.
inline std::shared_ptr<ui::View> plain() {
    auto v = base::make<ui::View>();
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
    return v;
}

inline std::shared_ptr<ui::View> root(double w = 400, double h = 300) {
    return base::make<ui::View>(gfx::Rect{0, 0, w, h});
}

// Collects the lines logged while it lives.
class LogCatcher {
  public:
    LogCatcher() { base::Logger::setSink(&LogCatcher::sink, this); }
    ~LogCatcher() { base::Logger::setSink(nullptr, nullptr); }
    const std::vector<std::string>& lines() const { return lines_; }
    std::string all() const {
        std::string text;
        for (const auto& l : lines_)
            text += l + "\n";
        return text;
    }

  private:
    static void sink(void* context, const std::string& line) {
        static_cast<LogCatcher*>(context)->lines_.push_back(line);
    }
    std::vector<std::string> lines_;
};

}  // namespace layout_test
