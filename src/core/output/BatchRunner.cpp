/*
 * Runs numbered work items either on the calling thread alone or on a pool of workers that claim
 * indexes from a shared counter, while the calling thread hands the results out strictly in index
 * order. One mutex guards all shared state: the next index to claim, the count already taken, the
 * ready flags, the number of running workers and the failure record. workCv holds back workers
 * that are too far ahead, and readyCv wakes the caller when an item becomes ready or a worker
 * ends.
 */
#include "BatchRunner.h"

#include <QThread>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace output::detail {

int DefaultThreadCount()
{
    return qMax(1, QThread::idealThreadCount());
}

int RunOrdered(int count, const RunControl &control, const std::function<void(int)> &make,
               const std::function<void(int)> &take)
{
    if (count <= 0)
        return 0;
    const auto cancelled = [&control] { return control.cancel && control.cancel->load(); };
    // The thread count is clamped to 1..count, so three items never start more than three threads,
    // and a threads value of 0 or less takes the single-thread path.
    const int threads = qBound(1, control.threads, count);
    if (threads == 1) {
        int taken = 0;
        // On a single thread, cancellation is checked before each item, so the item in progress
        // always finishes and is taken.
        for (int i = 0; i < count && !cancelled(); ++i) {
            make(i);
            take(i);
            ++taken;
        }
        return taken;
    }

    std::mutex mutex;
    std::condition_variable workCv;   // workers wait here for room in the window
    std::condition_variable readyCv;  // the calling thread waits here for the next item
    std::vector<char> ready(size_t(count), 0);
    int next = 0;
    int taken = 0;
    int running = threads;
    bool stop = false;
    int failedItem = INT_MAX;
    std::exception_ptr makeFailure;

    const auto worker = [&] {
        for (;;) {
            int i;
            {
                std::unique_lock lock(mutex);
                // With a window of 10 and 3 items taken, workers may claim indexes up to 12; a
                // window of 0 or less lifts the limit.
                workCv.wait(lock, [&] {
                    return stop || next >= count || cancelled() || control.window <= 0
                        || next < taken + control.window;
                });
                if (stop || next >= count || cancelled())
                    break;
                i = next++;
            }
            try {
                make(i);
            } catch (...) {
                std::lock_guard lock(mutex);
                // Only the failure with the lowest index is kept, so the exception rethrown does
                // not depend on which thread failed first.
                if (i < failedItem) {
                    failedItem = i;
                    makeFailure = std::current_exception();
                }
                stop = true;
                workCv.notify_all();
                break;
            }
            std::lock_guard lock(mutex);
            ready[size_t(i)] = 1;
            readyCv.notify_one();
        }
        std::lock_guard lock(mutex);
        --running;
        readyCv.notify_one();
    };

    std::vector<std::thread> pool;
    pool.reserve(size_t(threads));
    for (int t = 0; t < threads; ++t)
        pool.emplace_back(worker);

    std::exception_ptr takeFailure;
    {
        std::unique_lock lock(mutex);
        while (taken < count) {
            if (ready[size_t(taken)]) {
                const int i = taken;
                // take runs without the lock, so workers keep making later items in the meantime.
                lock.unlock();
                try {
                    take(i);
                } catch (...) {
                    takeFailure = std::current_exception();
                }
                lock.lock();
                if (takeFailure) {
                    stop = true;
                    break;
                }
                ++taken;
                workCv.notify_all();
                continue;
            }
            // running reaches 0 only after every worker has left its loop; since the next item is
            // not ready, no more items can arrive.
            if (running == 0)
                break;   // nothing more will come: cancelled or failed
            if (cancelled())
                workCv.notify_all();   // wake workers that wait for room, so that they end
            // A 50 ms timeout calls heartbeat, and an exception from it stops the run the same way
            // an exception from take does.
            if (readyCv.wait_for(lock, std::chrono::milliseconds(50)) == std::cv_status::timeout
                && control.heartbeat) {
                lock.unlock();
                try {
                    control.heartbeat();
                } catch (...) {
                    takeFailure = std::current_exception();
                }
                lock.lock();
                if (takeFailure) {
                    stop = true;
                    break;
                }
            }
        }
        stop = true;
        workCv.notify_all();
    }
    for (std::thread &t : pool)
        t.join();
    // A failure in take or heartbeat is rethrown in preference to a failure in make.
    if (takeFailure)
        std::rethrow_exception(takeFailure);
    if (makeFailure)
        std::rethrow_exception(makeFailure);
    return taken;
}

} // namespace output::detail
