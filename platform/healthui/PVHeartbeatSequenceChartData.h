#pragma once
// The beats of one heartbeat recording for the sequence chart: each point a
// time from the recording's start and a rate, in sections (runs of regular
// beats the chart joins; a new section starts a new line). Values.

#include <cstdint>
#include <vector>

namespace healthui {

class PVHeartbeatSequencePoint {
  public:
    PVHeartbeatSequencePoint(double timeInterval, double beatsPerMinute)
        : timeInterval_(timeInterval), beatsPerMinute_(beatsPerMinute) {}

    double timeInterval() const { return timeInterval_; }
    double beatsPerMinute() const { return beatsPerMinute_; }
    bool operator==(const PVHeartbeatSequencePoint&) const = default;

  private:
    double timeInterval_;
    double beatsPerMinute_;
};

class PVHeartbeatSequenceChartData {
  public:
    struct Entry {
        PVHeartbeatSequencePoint point;
        int64_t section = 0;
        bool operator==(const Entry&) const = default;
    };

    void addSequencePoint(PVHeartbeatSequencePoint point, int64_t section) {
        entries_.push_back({point, section});
    }
    const std::vector<Entry>& entries() const { return entries_; }
    bool isEmpty() const { return entries_.empty(); }
    // The runs of consecutive points of one section, in order.
    std::vector<std::vector<PVHeartbeatSequencePoint>> sections() const;

  private:
    std::vector<Entry> entries_;
};

}  // namespace healthui
