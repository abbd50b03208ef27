#pragma once
// Haptic feedback generators: impact (a collision of a given weight),
// selection (a value changed) and notification (a task succeeded, warned or
// failed). This machine has no actuator, so each occurrence is recorded as one
// line in <data dir>/haptics.log ("<ISO-8601 time> impact medium 1",
// "… selection", "… notification success"), which tests read. prepare() only
// marks the generator ready; it is not recorded.

#include <string>

namespace ui {

class FeedbackGenerator {
  public:
    virtual ~FeedbackGenerator() = default;

    void prepare() { prepared_ = true; }
    bool isPrepared() const { return prepared_; }

    // The log file of this process's data directory.
    static std::string logFileName() { return "haptics.log"; }

  protected:
    FeedbackGenerator() = default;
    // Appends "<time> <event>" to the log.
    void record(const std::string& event);

  private:
    bool prepared_ = false;
};

class ImpactFeedbackGenerator : public FeedbackGenerator {
  public:
    enum class Style { Light = 0, Medium = 1, Heavy = 2, Soft = 3, Rigid = 4 };

    explicit ImpactFeedbackGenerator(Style style = Style::Medium) : style_(style) {}
    Style style() const { return style_; }

    void impactOccurred() { impactOccurred(1); }
    // Intensity from 0 to 1 (clamped).
    void impactOccurred(double intensity);

  private:
    Style style_;
};

class SelectionFeedbackGenerator : public FeedbackGenerator {
  public:
    SelectionFeedbackGenerator() = default;
    void selectionChanged();
};

class NotificationFeedbackGenerator : public FeedbackGenerator {
  public:
    enum class FeedbackType { Success = 0, Warning = 1, Error = 2 };

    NotificationFeedbackGenerator() = default;
    void notificationOccurred(FeedbackType type);
};

}  // namespace ui
