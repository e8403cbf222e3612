#include "TPhotoPool.h"

#include <algorithm>
#include <exception>
#include <new>
#include <utility>

TPhotoPool::TPhotoPool(int workers, TIdle idle, std::chrono::milliseconds idleEvery)
    : m_workers(std::max(1, workers)), m_idle(std::move(idle)), m_idleEvery(idleEvery) {
    if (m_workers == 1) return;
    m_threads.reserve(std::size_t(m_workers));
    for (int i = 0; i < m_workers; ++i)
        m_threads.emplace_back([this](std::stop_token stop) { WorkerLoop(stop); });
}

TPhotoPool::~TPhotoPool() {
    {
        // No idle callback here: the pool may be going away because the caller is unwinding.
        std::unique_lock lock(m_mutex);
        m_slotFree.wait(lock, [this] { return m_inFlight == 0; });
    }
    for (std::jthread& thread : m_threads) thread.request_stop();
    m_workAvailable.notify_all();
}

void TPhotoPool::Submit(const TPhotoReport& photo, TWork work) {
    TItem item{photo, std::move(work)};
    if (m_threads.empty()) {
        TPhotoReport report = RunGuarded(item);
        const std::lock_guard lock(m_mutex);
        m_finished.push_back(std::move(report));
        return;
    }
    std::unique_lock lock(m_mutex);
    WaitIdling(lock, [this] { return m_inFlight < m_workers; });
    m_queue.push_back(std::move(item));
    ++m_inFlight;
    lock.unlock();
    m_workAvailable.notify_one();
}

std::vector<TPhotoReport> TPhotoPool::Finish() {
    std::unique_lock lock(m_mutex);
    WaitIdling(lock, [this] { return m_inFlight == 0; });
    return std::exchange(m_finished, {});
}

template <typename TReady>
void TPhotoPool::WaitIdling(std::unique_lock<std::mutex>& lock, TReady ready) {
    if (!m_idle) {
        m_slotFree.wait(lock, ready);
        return;
    }
    while (!m_slotFree.wait_for(lock, m_idleEvery, ready)) {
        // The callback may run the event loop: never with the pool's lock held.
        lock.unlock();
        m_idle();
        lock.lock();
    }
}

void TPhotoPool::WorkerLoop(std::stop_token stop) {
    std::unique_lock lock(m_mutex);
    while (m_workAvailable.wait(lock, stop, [this] { return !m_queue.empty(); })) {
        TItem item = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        TPhotoReport report = RunGuarded(item);
        item = {};  // what the work held is released outside the lock
        lock.lock();
        m_finished.push_back(std::move(report));
        --m_inFlight;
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
