#pragma once
// The recorder's shell outside a host run: a RecorderApp and its delegate
// launched on a phone screen, in a data directory of the test's own, on a
// manual clock, with the app's string tables and the log lines collected.
// Helpers make recordings with titles and dates, and move the clock while
// the main loop runs what falls due.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Controllers/RecorderApp.h"
#include "Controllers/RecorderAppDelegate.h"
#include "base/Clock.h"
#include "support/TempDir.h"

class MQSavedRecording;
class MQSavedRecordingsModel;

namespace ui {
class Screen;
}

namespace sonadra_testing {

class ShellTest : public ::testing::Test {
  protected:
    ShellTest();
    ~ShellTest() override;

    // Launches the app (and makes it active).
    void launch(const std::string& device = "390x844");
    std::shared_ptr<MQSavedRecordingsModel> model();
    // A recording with a second of a tone, dated `date` (none: undated).
    std::shared_ptr<MQSavedRecording> makeRecording(const std::string& title,
                                                    std::optional<double> date);
    void advance(double seconds);
    void settle();
    // Log lines so far that contain the text.
    std::vector<std::string> logLinesContaining(const std::string& text) const;

    testing_support::TempDir dir;
    base::ScopedManualClock clock;
    std::shared_ptr<RecorderApp> app;
    std::shared_ptr<RecorderAppDelegate> delegate;
    std::vector<std::string> logLines;

  private:
    std::shared_ptr<ui::Screen> previousScreen_;
};

}  // namespace sonadra_testing
