#pragma once

#include <QSet>
#include <QString>
#include <condition_variable>
#include <mutex>

// Holds the workers reading chosen photos until the test lets them through, so that a test
// decides the order in which their results arrive.
class TPhotoGate {
public:
    void Hold(const QString& path) {
        std::lock_guard lock(m_mutex);
        m_held.insert(path);
    }
    void Release(const QString& path) {
        {
            std::lock_guard lock(m_mutex);
            m_held.remove(path);
        }
        m_changed.notify_all();
    }
    void ReleaseAll() {
        {
            std::lock_guard lock(m_mutex);
            m_held.clear();
        }
        m_changed.notify_all();
    }
    // Called on a worker: returns once the path is not held.
    void Pass(const QString& path) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_held.contains(path); });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QSet<QString> m_held;
};
