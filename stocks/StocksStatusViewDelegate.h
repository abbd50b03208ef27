#pragma once
// What the status bar asks of its owner: to step the detail pages one to
// the left (-1) or right (+1), and which page its dots show.

#include <cstdint>

class StocksStatusView;

class StocksStatusViewDelegate {
  public:
    virtual ~StocksStatusViewDelegate() = default;
    virtual void statusViewUpdatePageControlForDirection(StocksStatusView& statusView,
                                                         int64_t direction) = 0;
    virtual int64_t statusViewCurrentPageForPageIndicator(StocksStatusView& statusView) = 0;
};
