/*
 * Keeps a list of blocks under a mutex and runs them in the order they were added.
 */
#include "base/BlockOperation.h"

#include <utility>

#include "base/Assert.h"

namespace base {

BlockOperation::BlockOperation(Block block) {
    BASE_ASSERT(block != nullptr);
    blocks_.push_back(std::move(block));
}

std::shared_ptr<BlockOperation> BlockOperation::blockOperationWithBlock(Block block) {
    return std::make_shared<BlockOperation>(std::move(block));
}

void BlockOperation::addExecutionBlock(Block block) {
    BASE_ASSERT(block != nullptr);
    BASE_ASSERT(!isExecuting() && !isFinished());
    std::lock_guard lock(blocksMutex_);
    blocks_.push_back(std::move(block));
}

void BlockOperation::main() {
    std::vector<Block> blocks;
    {
        // The list is moved out so that the blocks run without the mutex held; their captures are
        // freed when main() returns.
        std::lock_guard lock(blocksMutex_);
        blocks.swap(blocks_);
    }
    for (auto& block : blocks)
        block();
}

}  // namespace base
