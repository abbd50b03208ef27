#pragma once
// The exchange a stock trades on, as the quote service reports it: its name,
// whether its market is open and how often it streams new quotes (seconds;
// 0 when it does not stream). A value.

#include <string>

struct Exchange {
    std::string name;
    bool marketOpen = false;
    double streamInterval_ = 0;

    double streamInterval() const { return streamInterval_; }
    bool operator==(const Exchange&) const = default;
};
