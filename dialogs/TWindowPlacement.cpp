/*
 * Centres a window on another's top-level window when it is visible, otherwise on its screen's
 * available area, then clamps it into that area.
 */
#include "TWindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

void CentreOn(QWidget* window, const QWidget* on) {
    const QWidget* target = on ? on->window() : nullptr;
    QScreen* screen = target ? target->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QPoint centre =
        target && target->isVisible() ? target->frameGeometry().center() : area.center();
    QRect frame = window->frameGeometry();
    if (!window->testAttribute(Qt::WA_WState_Created)) frame.setSize(window->size());
    frame.moveCenter(centre);
    if (area.isValid()) {
        // A window wider than the area ends up at the area's left edge, since max is applied last.
        frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() - frame.width())));
        frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() - frame.height())));
    }
    window->move(frame.topLeft());
}
