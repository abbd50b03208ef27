#pragma once
// Trims a recording on an operation queue: keeps the range (mode 0) or takes
// it out (mode 1), writing the result as a new fragment file in the
// destination's folder and then replacing the destination's composition
// manifest in one rename, so an interrupted trim leaves the destination as it
// was. The source is read as it stood when the operation was made. Progress
// (0…1) and the end are reported on the main queue; the owner of the trim
// access session then calls endTrimAccessSession.

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "base/Error.h"
#include "base/Operation.h"
#include "recordings/MQComposition.h"
#include "recordings/MQTimeRange.h"

class MQSavedRecording;

enum MQTrimMode : int64_t { MQTrimModeKeepRange = 0, MQTrimModeDeleteRange = 1 };

class MQTrimSavedRecordingOperation : public base::Operation {
  public:
    using ProgressUpdateBlock = std::function<void(double fraction)>;

    // On the main queue.
    MQTrimSavedRecordingOperation(const std::shared_ptr<MQSavedRecording>& sourceRecording,
                                  const std::shared_ptr<MQSavedRecording>& destinationRecording,
                                  MQTimeRange timeRange,
                                  int64_t trimMode);

    void setProgressUpdateBlock(ProgressUpdateBlock block);
    bool success() const;
    [[nodiscard]] std::optional<base::Error> error() const;

  protected:
    void main() override;

  private:
    void reportProgress(double fraction);
    void fail(base::Error error);

    MQComposition source_;
    std::filesystem::path destinationFolder_;
    MQTimeRange range_;
    int64_t mode_;
    mutable std::mutex mutex_;
    ProgressUpdateBlock progress_;
    bool success_ = false;
    std::optional<base::Error> error_;
};
