/*
 * Runs photo jobs on worker threads, limited both by how many are in flight and by the memory they
 * declare. Submit blocks on m_slotFree until Admits allows the item, then queues it. A worker pops
 * the item, runs it under RunGuarded, stores the report and releases the item's count and memory
 * before waking the waiters. Finish waits for everything in flight and hands over the reports in
 * finishing order. While blocked, the idle callback runs about every m_idleEvery.
 */
#include "TPhotoPool.h"

#include <QtGlobal>
#include <algorithm>
#include <exception>
#include <new>
#include <utility>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

TPhotoPool::TPhotoPool(int workers, TIdle idle, std::chrono::milliseconds idleEvery)
    : m_workers(std::max(1, workers)), m_idle(std::move(idle)), m_idleEvery(idleEvery) {
    // With a single worker no thread is started, and Submit runs each job on the caller's thread.
    if (m_workers == 1) return;
    m_threads.reserve(std::size_t(m_workers));
    for (int i = 0; i < m_workers; ++i)
        m_threads.emplace_back([this](std::stop_token stop) { WorkerLoop(stop); });
}

TPhotoPool::~TPhotoPool() {
    {
        // No idle callback here: the pool may be going away because the caller is unwinding.
        std::unique_lock lock(m_mutex);
        // m_inFlight is 0 only after every queued item has run, so no queued work is dropped when
        // the workers stop.
        m_slotFree.wait(lock, [this] { return m_inFlight == 0; });
    }
    for (std::jthread& thread : m_threads) thread.request_stop();
    // Stopped workers leave their waits; the jthreads then join when m_threads is destroyed.
    m_workAvailable.notify_all();
}

void TPhotoPool::Submit(const TPhotoReport& photo, TWork work, std::int64_t memory) {
    // A negative memory estimate is treated as 0.
    TItem item{photo, std::move(work), std::max<std::int64_t>(0, memory)};
    if (m_threads.empty()) {
        TPhotoReport report = RunGuarded(item);
        const std::lock_guard lock(m_mutex);
        m_finished.push_back(std::move(report));
        return;
    }
    std::unique_lock lock(m_mutex);
    WaitIdling(lock, [this, &item] { return Admits(item.Memory); });
    m_memoryInFlight += item.Memory;
    m_queue.push_back(std::move(item));
    ++m_inFlight;
    lock.unlock();
    m_workAvailable.notify_one();
}

bool TPhotoPool::Admits(std::int64_t memory) const {
    if (m_inFlight >= m_workers) return false;
    // Compared as a difference: a budget near the maximum must not overflow.
    return m_inFlight == 0 || memory <= m_budget - m_memoryInFlight;
}

std::vector<TPhotoReport> TPhotoPool::Finish() {
    std::unique_lock lock(m_mutex);
    WaitIdling(lock, [this] { return m_inFlight == 0; });
    // Emptying m_finished lets the pool serve another batch.
    return std::exchange(m_finished, {});
}

template <typename TReady>
void TPhotoPool::WaitIdling(std::unique_lock<std::mutex>& lock, TReady ready) {
    if (!m_idle) {
        m_slotFree.wait(lock, ready);
        return;
    }
    // wait_for returns false only on a timeout with `ready` still false, and that timeout is what
    // triggers the idle callback.
    while (!m_slotFree.wait_for(lock, m_idleEvery, ready)) {
        // The callback may run the event loop: never with the pool's lock held.
        lock.unlock();
        m_idle();
        lock.lock();
    }
}

void TPhotoPool::WorkerLoop(std::stop_token stop) {
    std::unique_lock lock(m_mutex);
    // The wait returns false only once a stop is requested and the queue is empty.
    while (m_workAvailable.wait(lock, stop, [this] { return !m_queue.empty(); })) {
        TItem item = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        TPhotoReport report = RunGuarded(item);
        const std::int64_t memory = item.Memory;
        item = {};  // what the work held is released outside the lock
        lock.lock();
        m_finished.push_back(std::move(report));
        --m_inFlight;
        m_memoryInFlight -= memory;
        // notify_all is needed because both Submit and Finish (or the destructor) wait on this
        // same variable for different conditions.
        m_slotFree.notify_all();
    }
}

TPhotoReport TPhotoPool::RunGuarded(const TItem& item) {
    // An exception must not end the worker thread (and with it the program).
    auto failed = [&item](QString reason) {
        TPhotoReport report = item.Photo;
        report.Outcome = TPhotoOutcome::NotWritten;
        report.Reason = std::move(reason);
        return report;
    };
    try {
        return item.Work();
    } catch (const std::bad_alloc&) {
        return failed(QStringLiteral("not enough memory"));
    } catch (const std::exception& e) {
        return failed(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return failed(QStringLiteral("unexpected error"));
    }
}

namespace {

std::int64_t PhysicalMemory() {
#if defined(Q_OS_UNIX) && defined(_SC_PHYS_PAGES)
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) return std::int64_t(pages) * pageSize;
#endif
    return 0;
}

}  // namespace

std::int64_t DefaultMemoryBudget() {
    constexpr std::int64_t kMiB = std::int64_t(1) << 20;
    bool ok = false;
    const qint64 fromEnvironment =
        qEnvironmentVariable("TESSARY_MEMORY_BUDGET_MIB").toLongLong(&ok);
    // The variable is read in MiB; a value that is non-numeric, zero or negative is ignored.
    if (ok && fromEnvironment > 0) return fromEnvironment * kMiB;
    constexpr std::int64_t kMost = 2560 * kMiB;
    const std::int64_t physical = PhysicalMemory();
    // Unknown physical memory: the most a batch takes anyway.
    return physical > 0 ? std::min(physical / 2, kMost) : kMost;
}
