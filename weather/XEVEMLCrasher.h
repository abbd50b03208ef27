#pragma once
// A stress test of the animation asset loader for the app's makers: every
// 0.1 s it asks the shared loader for the scenes of ten random conditions
// and logs each file parsed. Nothing in the app makes one; it runs until it
// is destroyed (the process ends, in use).

#include <cstdint>
#include <memory>
#include <random>

namespace base {
class Timer;
}

class XEVEMLCrasher : public std::enable_shared_from_this<XEVEMLCrasher> {
  public:
    static constexpr double kInterval = 0.1;
    static constexpr int kFilesPerTick = 10;

    XEVEMLCrasher();
    ~XEVEMLCrasher();
    // base::make: starts the repeating timer.
    void didCreate();

    void parseRandomFile();
    uint64_t requestedCount() const { return requested_; }

  private:
    std::shared_ptr<base::Timer> timer_;
    std::mt19937 random_;
    uint64_t requested_ = 0;
};
