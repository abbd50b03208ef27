/*
 * Holds the current composition and answers whether it can be edited. A missing composition is a
 * valid state: preparing and finalizing then both answer false.
 */
#include "recordings/MQCompositionController.h"

#include "base/DispatchQueue.h"
#include "base/Make.h"

std::shared_ptr<MQCompositionController>
MQCompositionController::compositionControllerForComposedAVURL(const std::filesystem::path& path) {
    std::string name = path.filename().string();
    // An unusable name still yields a controller, but one without a composition.
    if (!MQIsPlainFileName(name))
        return base::make<MQCompositionController>(nullptr);
    // With no frame count, the single fragment covers the whole file.
    auto composition = std::make_shared<MQComposition>(
        path.parent_path(), std::vector<MQCompositionFragment>{{name, 0, std::nullopt}});
    return base::make<MQCompositionController>(std::move(composition));
}

MQCompositionController::MQCompositionController(std::shared_ptr<const MQComposition> composition)
    : composition_(std::move(composition)) {}

MQCompositionController::~MQCompositionController() = default;

void MQCompositionController::setComposition(std::shared_ptr<const MQComposition> composition) {
    composition_ = std::move(composition);
}

void MQCompositionController::prepareToBeginEditingWithReadyBlock(ReadyBlock readyBlock) {
    bool ready = composition_ && !composition_->isPlaceholder();
    // Set before the block runs, so the block already sees the new isEditing; a refused call also
    // clears it.
    editing_ = ready;
    if (readyBlock)
        readyBlock(ready);
}

void MQCompositionController::finalizingComposedAssetWithCompletionHandler(FinalizedBlock handler) {
    if (!handler)
        return;
    bool success = composition_ != nullptr;
    // The outcome is fixed now but delivered later, so the handler does not run inside this call.
    base::DispatchQueue::main()->async([handler, success] { handler(success); });
}

void MQCompositionController::endEditing() {
    editing_ = false;
}
