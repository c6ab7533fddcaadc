#include "DFUProgressController.h"

DFUProgressController::Callback& DFUProgressController::shared()
{
    static DFUProgressController instance;
    return instance.callback_;
}

namespace dfu_global {

std::atomic<bool> memoryWasErased{false};

} // namespace dfu_global
