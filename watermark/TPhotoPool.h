#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "TBatchReport.h"

// Worker threads for the heavy part of a batch (load, draw, encode, write). The caller submits
// one photo's work at a time, in photo order, with the memory it will take at its peak. A photo
// is admitted while a worker is free and its memory fits the budget beside the photos in flight;
// one larger than the whole budget waits until it can run alone (refusing it is the caller's
// decision). With one worker the work runs on the caller's thread and nothing is started.
//
// A submitted work item must touch no shared mutable state: it gets everything it needs by
// value or as a const reference that outlives the pool's Finish.
class TPhotoPool {
public:
    using TWork = std::function<TPhotoReport()>;
    using TIdle = std::function<void()>;

    // idle, when given, runs on the caller's thread about every `idleEvery` while Submit or
    // Finish waits for the workers, so a window stays painted and its buttons work.
    explicit TPhotoPool(int workers, TIdle idle = {},
                        std::chrono::milliseconds idleEvery = std::chrono::milliseconds(50));
    // Waits for the work in flight (its reports are dropped).
    ~TPhotoPool();
    TPhotoPool(const TPhotoPool&) = delete;
    TPhotoPool& operator=(const TPhotoPool&) = delete;

    int Workers() const { return m_workers; }

    // Bytes the photos in flight may take together; unlimited unless set.
    void SetMemoryBudget(std::int64_t bytes) { m_budget = bytes; }
    std::int64_t MemoryBudget() const { return m_budget; }

    // Waits until a worker is free and `memory` fits the budget (or nothing else is in flight),
    // then hands the work over. `photo` names the photo (index, paths) for the report should the
    // work throw.
    void Submit(const TPhotoReport& photo, TWork work, std::int64_t memory = 0);

    // Waits for every submitted item and returns all reports, in the order the work finished.
    std::vector<TPhotoReport> Finish();

private:
    struct TItem {
        TPhotoReport Photo;
        TWork Work;
        std::int64_t Memory = 0;
    };

    void WorkerLoop(std::stop_token stop);
    // Waits on m_slotFree until ready() holds, running the idle callback at its interval.
    template <typename TReady>
    void WaitIdling(std::unique_lock<std::mutex>& lock, TReady ready);
    static TPhotoReport RunGuarded(const TItem& item);
    bool Admits(std::int64_t memory) const;

    const int m_workers;
    const TIdle m_idle;
    const std::chrono::milliseconds m_idleEvery;
    std::mutex m_mutex;
    std::condition_variable_any m_workAvailable;  // waits with the stop token
    std::condition_variable m_slotFree;
    std::deque<TItem> m_queue;
    int m_inFlight = 0;  // queued or running
    std::int64_t m_memoryInFlight = 0;
    std::int64_t m_budget = std::numeric_limits<std::int64_t>::max();
    std::vector<TPhotoReport> m_finished;
    std::vector<std::jthread> m_threads;  // last: stopped and joined first
};

// The memory budget of a batch: half the physical memory, at most 2.5 GiB (a batch shares the
// machine with everything else the user runs). TESSARY_MEMORY_BUDGET_MIB, when set to a
// positive number, replaces it.
std::int64_t DefaultMemoryBudget();
