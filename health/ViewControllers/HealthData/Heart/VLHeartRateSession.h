#pragma once
// One heart-rate session of the heart room's lists: a workout (type 0) or a
// breathing session (type 1) with the text of the heart rate measured
// during it, "no value" until a range is known. Also what each type shows:
// its detail line, its chart's title, context and overlay colour. A model
// object of the main thread.

#include <cstdint>
#include <optional>
#include <string>

#include "gfx/Color.h"
#include "health/PVQuantity.h"
#include "health/PVSample.h"

enum VLHeartRateSessionType : int64_t {
    VLHeartRateSessionTypeWorkout = 0,
    VLHeartRateSessionTypeBreathing = 1,
};

class VLHeartRateSession {
  public:
    VLHeartRateSession(health::PVSamplePtr sample, int64_t sessionType);

    int64_t sessionType() const { return sessionType_; }
    const health::PVSamplePtr& sample() const { return sample_; }
    const std::string& heartRateRange() const { return heartRateRange_; }

    // The range text of the session's lowest and highest heart rate: one
    // value when both read alike or only one is known, "no value" without
    // either.
    void setHeartRateRange(const std::optional<health::PVQuantity>& minimum,
                           const std::optional<health::PVQuantity>& maximum);

    // When the session ended, as lists show dates.
    std::string dateString() const;
    // The workout's kind, or the breathing session's length; none otherwise.
    std::optional<std::string> sessionDetail() const;
    // "Workout Heart Rate", "Breathe Heart Rate"; none for other types.
    std::optional<std::string> fixedChartTitle() const;
    // The heart-rate context of the session's overlay: 2 workouts, else 1.
    int64_t contextType() const;
    std::optional<gfx::Color> color() const;

    // The text of a session without a known range.
    static std::string noValueText();

  private:
    health::PVSamplePtr sample_;
    int64_t sessionType_;
    std::string heartRateRange_;
};
