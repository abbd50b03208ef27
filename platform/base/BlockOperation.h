#pragma once
// An operation that runs blocks: the first given at creation, more with
// addExecutionBlock(), one after the other on the operation's thread.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "base/Operation.h"

namespace base {

class BlockOperation : public Operation {
  public:
    explicit BlockOperation(Block block);
    static std::shared_ptr<BlockOperation> blockOperationWithBlock(Block block);

    // Before the operation starts.
    void addExecutionBlock(Block block);

  protected:
    // base::Operation:
    void main() override;

  private:
    std::mutex blocksMutex_;
    std::vector<Block> blocks_;
};

}  // namespace base
