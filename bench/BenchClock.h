// Processor time for the benchmarks: on a machine shared with other work, wall-clock figures
// wander; the processor time a piece of work costs much less.
#pragma once

#include <ctime>

// Seconds of processor time used so far by the whole process (every thread).
inline double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Seconds of processor time used so far by the calling thread.
inline double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}
