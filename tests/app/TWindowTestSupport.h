#pragma once

// Helpers of the window tests: answering the modal boxes a command opens, reading the settings
// store, and small photo fixtures.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "KelvoConsts.h"
#include "TPlatform.h"

// Runs `answer` on each modal window that opens while this object lives (from inside the
// window's own event loop), then closes the window if `answer` did not. Records the last
// message box's title and text.
class TModalAnswer {
public:
    explicit TModalAnswer(std::function<void(QWidget*)> answer = {})
        : m_state(std::make_shared<TState>()) {
        m_state->answer = std::move(answer);
        Schedule(m_state);
    }
    ~TModalAnswer() { m_state->alive = false; }
    TModalAnswer(const TModalAnswer&) = delete;
    TModalAnswer& operator=(const TModalAnswer&) = delete;

    int Count() const { return m_state->count; }
    const QString& Text() const { return m_state->text; }
    const QString& Title() const { return m_state->title; }

private:
    struct TState {
        bool alive = true;
        std::function<void(QWidget*)> answer;
        int count = 0;
        QString text;
        QString title;
        QPointer<QWidget> last;
    };

    static void Schedule(const std::shared_ptr<TState>& state) {
        QTimer::singleShot(0, qApp, [state] {
            if (!state->alive) return;
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != state->last) {
                state->last = modal;
                ++state->count;
                state->title = modal->windowTitle();
                if (auto* box = qobject_cast<QMessageBox*>(modal)) state->text = box->text();
                QPointer<QWidget> guard(modal);
                if (state->answer) state->answer(modal);
                if (guard && guard->isVisible()) guard->close();
            }
            Schedule(state);
        });
    }

    std::shared_ptr<TState> m_state;
};

inline tplatform::TSettingsStore ProgramStore() {
    return tplatform::TSettingsStore(KelvoConsts::MakerName.toStdU16String(),
                                     KelvoConsts::ProductPathName.toStdU16String());
}

inline std::u16string U16(QStringView text) {
    return text.toString().toStdU16String();
}

// Small JPEG photos named photo<N>.jpg in `folder`; their paths in order.
inline QStringList MakePhotos(const QString& folder, int count) {
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        QImage image(40 + i, 30, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((i * 47) % 360, 200, 200));
        const QString path = QDir(folder).filePath(QStringLiteral("photo%1.jpg").arg(i));
        image.save(path);
        paths << path;
    }
    return paths;
}
