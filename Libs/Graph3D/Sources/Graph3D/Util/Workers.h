#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace G3D {

// One piece of a batch: `work` runs on a worker thread (it must touch no
// OpenGL and nothing the calling thread uses meanwhile), then `ready` runs on
// the calling thread with what `work` left behind. A job `onCallingThread`
// runs its work there too, while the workers do theirs: one whose buffers
// should come from (and go back to) the calling thread's allocator.
struct WorkerJob {
    std::function<void()> work;
    std::function<void()> ready;
    bool onCallingThread = false;
    // Runs on the calling thread just before a worker is given the job: what
    // it allocates comes from, and goes back to, that thread's allocator (a
    // worker thread's keeps freed blocks for good).
    std::function<void()> prepare = {};
};

// The cores this process may run on (its CPU affinity), at least one.
int usableCores();

// Runs every job's `work` on up to `workers` threads of their own (those
// `onCallingThread` on the calling thread, between the others' readies) and
// each job's `ready` on the calling thread as soon as that job's work is
// done, in the order the works finish; returns once every `ready` has run. No more
// than twice as many works as there are workers are done and waiting at
// once, so what they hold stays bounded. With one worker (or one job) all
// runs on the calling thread, one job after another.
void runOnWorkers(std::vector<WorkerJob>& jobs, int workers = usableCores());

} // namespace G3D
