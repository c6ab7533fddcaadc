#include "DispatchQueue/GlobalQueue.h"

namespace GlobalQueue {

DispatchQueue pedalInternal;

} // namespace GlobalQueue
