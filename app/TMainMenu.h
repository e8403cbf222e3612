#pragma once

// The main window's menu bar and the button bar above the preview, with the design's names,
// captions, separators and starting states. The window connects the handlers.

#include <QObject>

class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;
class QToolButton;
class QWidget;

class TMainMenu : public QObject {
    Q_OBJECT
public:
    // Builds the menu bar of `window`; the actions belong to the window.
    explicit TMainMenu(QMainWindow* window);

    // The bar above the preview with its four buttons (`PanelBTNsTOP`).
    QWidget* CreateTopBar(QWidget* parent);

    // Menu "Файл"
    QAction* MainItemOpenProject = nullptr;
    QAction* MainItemSaveProject = nullptr;
    QAction* ItemSaveProjectAs = nullptr;
    QAction* L1 = nullptr;
    QAction* N6 = nullptr;
    QAction* MainItemExit = nullptr;
    // Menu "Правка"
    QAction* MainItemAddImage = nullptr;
    QAction* MainItemDeleteImage = nullptr;
    QAction* MainItemClearImageList = nullptr;
    // "QR коды", an item of the bar itself
    QAction* Q1 = nullptr;
    // Menu "Редактор", hidden
    QMenu* MenuEditor = nullptr;
    QAction* N18 = nullptr;
    // Menu "Настройки"
    QAction* MainItemSettings = nullptr;
    QActionGroup* PlacementGroup = nullptr;
    QAction* MItemUgol = nullptr;
    QAction* MItemFill = nullptr;
    QAction* MItemCenter = nullptr;
    QAction* MItemRandomFill = nullptr;
    QAction* MItemLinear = nullptr;
    // Menu "Вид"
    QActionGroup* StyleGroup = nullptr;
    QAction* MitemStyleDark = nullptr;
    QAction* MitemStyleWhite = nullptr;
    // Menu "Справка"
    QAction* MainItemHelp = nullptr;
    QAction* MainItemSite = nullptr;
    QAction* N14 = nullptr;
    QAction* MainItemSupport = nullptr;
    QAction* MainItemAbout = nullptr;

    // The placement items in type order (0 corner … 4 linear).
    QAction* PlacementItem(int index) const;

    // Buttons of the bar above the preview; null until CreateTopBar.
    QToolButton* BtnQR = nullptr;
    QToolButton* BtnSettings = nullptr;
    QToolButton* BtnWEB = nullptr;
    QToolButton* BtnSaveProjectAs = nullptr;

private:
    QAction* AddItem(QMenu* menu, const char* name, const QString& caption,
                     const char* icon = nullptr);
    void BuildFileMenu(QMenu* menu);
    void BuildEditMenu(QMenu* menu);
    void BuildSettingsMenu(QMenu* menu);
    void BuildViewMenu(QMenu* menu);
    void BuildHelpMenu(QMenu* menu);
};
