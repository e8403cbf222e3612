#pragma once

// Answers the modal windows the code under test opens: when a window of type T is shown (the
// code is then waiting in its exec), records it, runs `answer` on it from the event loop and
// lets the code go on. No timers: the show event is the signal.

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <functional>

template <typename T>
class TModalAnswer : public QObject {
public:
    explicit TModalAnswer(std::function<void(T*)> answer) : m_answer(std::move(answer)) {
        qApp->installEventFilter(this);
    }
    ~TModalAnswer() override { qApp->removeEventFilter(this); }

    int Count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* window = qobject_cast<T*>(watched);
        if (!window || !window->isWindow()) return false;
        ++m_count;
        QPointer<T> guard(window);
        QMetaObject::invokeMethod(
            this,
            [this, guard] {
                if (guard) m_answer(guard);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void(T*)> m_answer;
    int m_count = 0;
};
