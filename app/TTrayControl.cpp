/*
 * Owns the tray icon and its two-item menu, and switches the main window between shown and hidden.
 * HideWindow and ShowWindow change m_hidden and the first item's caption together, so the caption
 * always names the next action. SetActive gates SysCommandToTray only; the menu item's handler
 * does not check m_active.
 */
#include "TTrayControl.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

namespace {
const QString kHideCaption = QStringLiteral("Скрыть");
const QString kShowCaption = QStringLiteral("Показать");
}  // namespace

TTrayControl::TTrayControl(QWidget* window)
    : QObject(window), m_window(window), m_menu(new QMenu), m_icon(new QSystemTrayIcon(this)) {
    m_menu->setObjectName(QStringLiteral("PopupMenuTray"));
    m_openHide = m_menu->addAction(kHideCaption);
    m_openHide->setObjectName(QStringLiteral("PopUpItemOpenHide"));
    m_menu->addSeparator();
    m_exit = m_menu->addAction(QStringLiteral("Выход"));
    m_exit->setObjectName(QStringLiteral("D1"));
    // Only the show/hide item is connected here. The exit action is left unconnected and exposed
    // through D1().
    connect(m_openHide, &QAction::triggered, this, &TTrayControl::PopUpItemOpenHideClick);

    m_icon->setObjectName(QStringLiteral("TrayIcon1"));
    m_icon->setIcon(QIcon(QStringLiteral(":/icons/tessary.svg")));
    m_icon->setToolTip(QStringLiteral("Tessary"));
    m_icon->setContextMenu(m_menu);
}

TTrayControl::~TTrayControl() {
    m_icon->hide();  // removes the icon from the notification area
    // No QObject owns the menu, so it is deleted here by hand.
    delete m_menu;
}

void TTrayControl::SetActive(bool wanted, bool trayAvailable) {
    // Both conditions must hold. m_active is the only thing SysCommandToTray checks.
    m_active = wanted && trayAvailable;
    m_icon->setVisible(m_active);
}

bool TTrayControl::SysCommandToTray() {
    if (!m_active) return false;
    HideWindow();
    return true;
}

void TTrayControl::PopUpItemOpenHideClick() {
    if (m_hidden)
        ShowWindow();
    else
        HideWindow();
}

void TTrayControl::HideWindow() {
    // A minimised window comes back in the state it had before the minimise command.
    if (m_window->isMinimized())
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->hide();
    m_openHide->setText(kShowCaption);
    m_hidden = true;
}

void TTrayControl::ShowWindow() {
    // raise and activateWindow bring the window back to the front and give it focus, not just make
    // it visible again.
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_openHide->setText(kHideCaption);
    m_hidden = false;
}
