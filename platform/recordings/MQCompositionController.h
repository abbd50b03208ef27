#pragma once
// The holder of one composition that screens play, draw and edit: a saved
// recording's (MQSavedRecordingCompositionController, which also records and
// trims) or one composed audio file's. It says when the composition is ready
// to edit and when editing ends. Main queue. Not the audio and not a player.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "base/URL.h"
#include "recordings/MQComposition.h"

class MQCompositionController : public std::enable_shared_from_this<MQCompositionController> {
  public:
    using ReadyBlock = std::function<void(bool ready)>;
    using FinalizedBlock = std::function<void(bool success)>;

    // The controller of one audio file, played and drawn as it is.
    static std::shared_ptr<MQCompositionController> compositionControllerForComposedAVURL(
        const std::filesystem::path& path);

    explicit MQCompositionController(std::shared_ptr<const MQComposition> composition = nullptr);
    virtual ~MQCompositionController();
    MQCompositionController(const MQCompositionController&) = delete;
    MQCompositionController& operator=(const MQCompositionController&) = delete;

    // None when the recording is gone.
    std::shared_ptr<const MQComposition> composition() const { return composition_; }
    virtual void setComposition(std::shared_ptr<const MQComposition> composition);
    virtual std::optional<base::URL> savedRecordingURI() const { return std::nullopt; }
    // Whether the next undo takes out a captured take (not a trim).
    virtual bool isTopUndoableCompositionFromCapture() const { return false; }

    // The block hears whether the composition can be edited; it runs before
    // this returns when the composition is at hand.
    virtual void prepareToBeginEditingWithReadyBlock(ReadyBlock readyBlock);
    // Writes out what editing left pending; the handler runs on the main queue.
    virtual void finalizingComposedAssetWithCompletionHandler(FinalizedBlock handler);
    virtual void endEditing();
    bool isEditing() const { return editing_; }

  protected:
    std::shared_ptr<const MQComposition> composition_;

  private:
    bool editing_ = false;
};
