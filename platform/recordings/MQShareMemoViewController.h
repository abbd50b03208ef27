#pragma once
// Shares a recording: its composition is written out as one WAV file named
// after the recording (a name made safe for a file, never a path) in the
// app's caches, and the platform's share sheet is presented with that file;
// its one activity saves it into the app's outbox folder. Main queue.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Error.h"
#include "base/URL.h"

namespace ui {
class ViewController;
class ActivityViewController;
}  // namespace ui

class MQComposition;

class MQShareMemoViewController {
  public:
    using ShouldContinuePreparingBlock = std::function<bool()>;
    using PreparedToPresentBlock = std::function<void(std::optional<base::Error> error)>;

    MQShareMemoViewController() = delete;

    // ignoringInteraction: touches are ignored while the file is prepared.
    static std::shared_ptr<ui::ActivityViewController> presentInViewController(
        const std::shared_ptr<ui::ViewController>& viewController,
        const std::shared_ptr<const MQComposition>& composition,
        bool ignoringInteraction,
        ShouldContinuePreparingBlock shouldContinuePreparingBlock,
        PreparedToPresentBlock preparedToPresentBlock);

    // The file a composition is shared as, written now.
    static base::Result<base::URL> exportComposition(const MQComposition& composition,
                                                     const std::string& title);
    // A title as a file name: separators and control characters become "-",
    // no leading dot, at most 100 bytes; "Recording" when nothing is left.
    static std::string fileNameForTitle(const std::string& title);
};
