#pragma once

#include <QElapsedTimer>
#include <QString>

#include "IBatchProgress.h"

// The batch's progress as a one-line bar on standard error (only when it is a terminal):
// photo count, rate and time left. The stop flag is Ctrl+C.
class TTerminalProgress : public IBatchProgress {
public:
    TTerminalProgress(int total, bool visible);
    ~TTerminalProgress() override;
    TTerminalProgress(const TTerminalProgress&) = delete;
    TTerminalProgress& operator=(const TTerminalProgress&) = delete;

    void SetPosition(int position) override;
    void ProcessMessages() override;
    bool Stop() const override;

    // Removes the bar from the line, so that a question or the summary starts clean.
    void Clear();

    // The bar's text for `started` photos handed out of `total` after `elapsedMs`.
    static QString BarText(int started, int total, qint64 elapsedMs);

private:
    void Draw(bool force);

    const int m_total;
    const bool m_visible;
    int m_position = 0;
    bool m_drawn = false;
    QElapsedTimer m_clock;
    qint64 m_lastDrawMs = -1;
};
