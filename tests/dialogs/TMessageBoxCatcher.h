#pragma once

#include <QApplication>
#include <QMessageBox>
#include <functional>

// Answers every message box the code under test shows: records what it said, runs a probe at
// that moment (the box is modal, so the code is waiting on it) and presses its OK button.
class TMessageBoxCatcher : public QObject {
public:
    struct TShown {
        QString title;
        QString text;
        QMessageBox::Icon icon;
    };

    explicit TMessageBoxCatcher(std::function<void()> probe = {}) : m_probe(std::move(probe)) {
        qApp->installEventFilter(this);
    }
    ~TMessageBoxCatcher() override { qApp->removeEventFilter(this); }

    const QList<TShown>& Shown() const { return m_shown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box && event->type() == QEvent::Show) {
            m_shown.append({box->windowTitle(), box->text(), box->icon()});
            if (m_probe) m_probe();
            QMetaObject::invokeMethod(box, &QMessageBox::accept, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> m_probe;
    QList<TShown> m_shown;
};
