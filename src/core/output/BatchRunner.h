// The worker pool behind every batch of cards: items are made on worker threads and handed
// back on the calling thread in item order. Internal to the output module.
#pragma once

#include <atomic>
#include <functional>

namespace output::detail {

struct RunControl
{
    int threads = 1;                          // 1: everything on the calling thread
    int window = 0;                           // items made ahead of the next one handed back; 0 = no limit
    const std::atomic_bool *cancel = nullptr; // no new item is started once it is set
    std::function<void()> heartbeat;          // calling thread, about every 50 ms while it waits
};

// Runs make(i) for i = 0 .. count-1 on control.threads threads and take(i) on the calling
// thread in index order, each as soon as make(i) is done. Returns how many items were taken:
// all of them unless cancelled. An exception from make (the one of the lowest item) or from
// take stops the run; it is rethrown once every worker has finished its current item.
int RunOrdered(int count, const RunControl &control, const std::function<void(int)> &make,
               const std::function<void(int)> &take);

// One thread per core.
int DefaultThreadCount();

} // namespace output::detail
