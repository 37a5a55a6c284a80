#ifndef VELMORA_PORTFOLIO_CELLWORKERS_H
#define VELMORA_PORTFOLIO_CELLWORKERS_H

// Independent cells of a table or curve, each computed by a job that writes
// only its own cell, spread over threads. The cells are handed out one at a
// time, so a thread on a faster or less loaded core takes more of them, and
// the results are the same whatever the number of threads.

#include <algorithm>
#include <atomic>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

#include "rowpricing.h"

// job(i) for every i below count, on up to `threads` threads (0: one per
// hardware thread), the calling thread among them; threads that cannot be
// started leave their share to the others. `progress`, where given, counts
// `evaluationsPerCell` for each cell done, and once it is cancelled no more
// cells are handed out. Returns false when cancelled: some cells were then
// not computed.
template <typename Job>
bool ComputeCells(int count, int threads, _pricing_progress_t *progress, int evaluationsPerCell, const Job &job)
{
    std::atomic<int> next{0};
    std::atomic<bool> stopped{false};
    const auto work = [&]() {
        for (int i = next++; i < count; i = next++) {
            if (progress != nullptr && progress->cancelled.load(std::memory_order_relaxed)) {
                stopped = true;
                return;
            }
            job(i);
            if (progress != nullptr)
                progress->done.fetch_add(evaluationsPerCell, std::memory_order_relaxed);
        }
    };
    const int wanted = threads > 0 ? threads : static_cast<int>(std::thread::hardware_concurrency());
    const int threadCount = std::max(1, std::min(wanted, count));
    std::vector<std::thread> workers;
    for (int t = 1; t < threadCount; ++t) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error &) {
            break;
        }
    }
    work();
    for (std::thread &worker : workers)
        worker.join();
    return !stopped;
}

#endif
