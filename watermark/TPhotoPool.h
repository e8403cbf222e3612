#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "TBatchReport.h"

// Worker threads for the heavy part of a batch (load, draw, encode, write). The caller submits
// one photo's work at a time, in photo order, and never has more photos in flight than there
// are workers, so memory stays at one photo per worker. With one worker the work runs on the
// caller's thread and nothing is started.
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

    // Waits until a worker is free, then hands the work over. `photo` names the photo (index,
    // paths) for the report should the work throw.
    void Submit(const TPhotoReport& photo, TWork work);

    // Waits for every submitted item and returns all reports, in the order the work finished.
    std::vector<TPhotoReport> Finish();

private:
    struct TItem {
        TPhotoReport Photo;
        TWork Work;
    };

    void WorkerLoop(std::stop_token stop);
    // Waits on m_slotFree until ready() holds, running the idle callback at its interval.
    template <typename TReady>
    void WaitIdling(std::unique_lock<std::mutex>& lock, TReady ready);
    static TPhotoReport RunGuarded(const TItem& item);

    const int m_workers;
    const TIdle m_idle;
    const std::chrono::milliseconds m_idleEvery;
    std::mutex m_mutex;
    std::condition_variable_any m_workAvailable;  // waits with the stop token
    std::condition_variable m_slotFree;
    std::deque<TItem> m_queue;
    int m_inFlight = 0;  // queued or running
    std::vector<TPhotoReport> m_finished;
    std::vector<std::jthread> m_threads;  // last: stopped and joined first
};
