#pragma once

#include <memory>

namespace G3D {

class Graph3D;
class GpuDevice;

// The process-wide registry of the running engine, through which the
// GPU-state libraries and loaders reach its device, and the counter of node
// ids. The registry does not own the engine: an engine takes itself out when
// it is destroyed, and until another registers, requests find none.
// Main thread only.
class EngineInternal {
public:
    EngineInternal() = delete;

    // Registers `engine` with its device, replacing any earlier one. The
    // registry keeps the device only as long as something else does.
    static void setEnvironment(Graph3D* engine, const std::shared_ptr<GpuDevice>& device);
    // The registered engine, or none.
    static Graph3D* EngineEnv();
    // The registered engine's device, or none.
    static std::shared_ptr<GpuDevice> engineDevice();
    // Called by an engine being destroyed: takes it out if it is the registered one.
    static void removeEnvironment(const Graph3D* engine);

    // The next node id: 1.0, 2.0, 3.0 … in creation order across all scenes and engines.
    static float getObjetID();
};

} // namespace G3D
