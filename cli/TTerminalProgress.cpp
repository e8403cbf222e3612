/*
 * Draws the batch progress bar on standard error, rewriting one line in place with a carriage
 * return and an erase-to-end-of-line code. SetPosition and ProcessMessages both go through Draw,
 * which limits redraws to one per 100 ms. Clear erases the line before other output, and the
 * destructor calls it too. Stop only reports the interrupt flag.
 */
#include "TTerminalProgress.h"

#include <algorithm>

#include "TInterrupt.h"
#include "TTerminal.h"

namespace {

constexpr int kBarWidth = 30;
constexpr qint64 kRedrawMs = 100;

QString Duration(qint64 seconds) {
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

TTerminalProgress::TTerminalProgress(int total, bool visible) : m_total(total), m_visible(visible) {
    m_clock.start();
}

TTerminalProgress::~TTerminalProgress() {
    Clear();
}

void TTerminalProgress::SetPosition(int position) {
    m_position = position;
    // The first and the last position are drawn whatever the time limit says, so the bar shows at
    // once and ends on the last count.
    Draw(position == 1 || position == m_total);
}

void TTerminalProgress::ProcessMessages() {
    Draw(false);
}

bool TTerminalProgress::Stop() const {
    return Interrupted();
}

void TTerminalProgress::Clear() {
    if (!m_drawn) return;
    TTerminal::PrintError(QStringLiteral("\r\x1b[K"));
    m_drawn = false;
}

QString TTerminalProgress::BarText(int started, int total, qint64 elapsedMs) {
    const int done = std::clamp(started, 0, std::max(total, 0));
    // Only whole marks are drawn: 7 of 20 photos gives 7*30/20 = 10 filled marks.
    const int filled = total > 0 ? done * kBarWidth / total : 0;
    QString text =
        QStringLiteral("[%1%2] %3/%4 photos")
            .arg(QString(filled, QLatin1Char('#')), QString(kBarWidth - filled, QLatin1Char('.')))
            .arg(done)
            .arg(total);
    if (done > 0 && elapsedMs > 0) {
        const double rate = done * 1000.0 / double(elapsedMs);
        // The remaining photos at the rate so far, rounded: 5 done in 10 s is 0.5/s, so 15 more
        // take 30 s, shown as 0:30.
        const auto left = qint64((total - done) / rate + 0.5);
        text += QStringLiteral("  %1 photos/s  %2 left").arg(rate, 0, 'f', 2).arg(Duration(left));
    }
    return text;
}

void TTerminalProgress::Draw(bool force) {
    if (!m_visible) return;
    const qint64 now = m_clock.elapsed();
    // m_lastDrawMs starts at -1, so the first draw always passes.
    if (!force && m_lastDrawMs >= 0 && now - m_lastDrawMs < kRedrawMs) return;
    m_lastDrawMs = now;
    // Photos before the current one have been handed out; the current one is under way.
    TTerminal::PrintError(QStringLiteral("\r") +
                          BarText(std::max(0, m_position - 1), m_total, now) +
                          QStringLiteral("\x1b[K"));
    m_drawn = true;
}
