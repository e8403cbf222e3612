#pragma once

// The notification-area icon and minimising into it. Where the desktop has no notification
// area the icon stays off and minimising stays ordinary, so the window can always be found.

#include <QObject>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

class TTrayControl : public QObject {
    Q_OBJECT
public:
    // `window` is the main window; the icon starts invisible.
    explicit TTrayControl(QWidget* window);
    ~TTrayControl() override;

    // Makes the icon visible when asked for and the desktop has a notification area. Decided
    // once at start-up: the icon's visibility then decides minimise-to-tray for the whole run.
    void SetActive(bool wanted, bool trayAvailable);
    bool IsActive() const { return m_active; }

    // True while the window is hidden in the notification area.
    bool HiddenForm() const { return m_hidden; }

    // Hides the window instead of minimising it; false (and nothing done) while inactive.
    bool SysCommandToTray();
    // Tray item "Скрыть"/"Показать": hides or shows the window.
    void PopUpItemOpenHideClick();

    QSystemTrayIcon* TrayIcon1() const { return m_icon; }
    QAction* PopUpItemOpenHide() const { return m_openHide; }
    QAction* D1() const { return m_exit; }

private:
    void HideWindow();
    void ShowWindow();

    QWidget* m_window;
    QMenu* m_menu;  // owned here: a tray menu has no parent widget
    QSystemTrayIcon* m_icon;
    QAction* m_openHide;
    QAction* m_exit;
    bool m_active = false;
    bool m_hidden = false;
};
