/*
 * Builds the main window's menu bar and, when asked, the button bar above the preview. Each menu
 * item comes from AddItem, which names it, gives it an optional resource icon, and stores it in a
 * public field for the window to connect. The placement items and the two look items each sit in
 * an exclusive action group, so only one item in a group is checked at a time. The buttons exist
 * only after CreateTopBar, which TMainRegions::Build calls while laying out the centre.
 */
#include "TMainMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace {

QIcon ResourceIcon(const char* name) {
    // A null name gives an empty icon, so items built without one show none; "save" becomes
    // ":/icons/save.svg".
    if (!name) return {};
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)));
}

QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& title) {
    auto* menu = bar->addMenu(title);
    // The object name lets style sheets and tests find the menu; the title alone is a translated
    // caption.
    menu->setObjectName(QLatin1String(name));
    return menu;
}

QToolButton* AddTopButton(QWidget* bar, const char* name, const QString& hint, const char* icon) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setIcon(ResourceIcon(icon));
    button->setIconSize(QSize(28, 28));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAutoRaise(true);
    // The bar must already have a layout. CreateTopBar installs its QHBoxLayout before adding any
    // button, so buttons appear left to right in the order they are added.
    bar->layout()->addWidget(button);
    return button;
}

}  // namespace

TMainMenu::TMainMenu(QMainWindow* window) : QObject(window) {
    QMenuBar* bar = window->menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    // The bar's order: "Файл", "Правка", "QR коды", "Редактор" (hidden), "Настройки", "Вид",
    // "Справка". Mnemonics only underline; the captions stay as they are.
    BuildFileMenu(AddMenu(bar, "MenuFile", QStringLiteral("&Файл")));
    BuildEditMenu(AddMenu(bar, "MenuEdit", QStringLiteral("&Правка")));
    // "QR коды" is an action on the bar itself, not a menu, so a click triggers it at once.
    Q1 = bar->addAction(QStringLiteral("&QR коды"));
    Q1->setObjectName(QStringLiteral("Q1"));
    MenuEditor = AddMenu(bar, "MenuEditor", QStringLiteral("&Редактор"));
    N18 = AddItem(MenuEditor, "N18", QStringLiteral("Открыть внутренний редактор"), "editor");
    BuildSettingsMenu(AddMenu(bar, "MenuSettings", QStringLiteral("&Настройки")));
    BuildViewMenu(AddMenu(bar, "MenuView", QStringLiteral("&Вид")));
    BuildHelpMenu(AddMenu(bar, "MenuHelp", QStringLiteral("&Справка")));
}

QAction* TMainMenu::AddItem(QMenu* menu, const char* name, const QString& caption,
                            const char* icon) {
    QAction* action = menu->addAction(ResourceIcon(icon), caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

void TMainMenu::BuildFileMenu(QMenu* menu) {
    MainItemOpenProject =
        AddItem(menu, "MainItemOpenProject", QStringLiteral("Открыть проект"), "open-project");
    MainItemOpenProject->setShortcut(QKeySequence::Open);
    MainItemSaveProject =
        AddItem(menu, "MainItemSaveProject", QStringLiteral("Сохранить проект"), "save");
    MainItemSaveProject->setShortcut(QKeySequence::Save);
    // Save and "Save as" start disabled; nothing in this file enables them.
    MainItemSaveProject->setEnabled(false);
    ItemSaveProjectAs =
        AddItem(menu, "ItemSaveProjectAs", QStringLiteral("Сохранить проект как..."));
    ItemSaveProjectAs->setShortcut(QKeySequence::SaveAs);
    ItemSaveProjectAs->setEnabled(false);
    menu->addSeparator();
    L1 = AddItem(menu, "L1", QStringLiteral("Добавить изображение"), "add-image");
    N6 = AddItem(menu, "N6", QStringLiteral("Очистить список"), "clear-list");
    menu->addSeparator();
    MainItemExit = AddItem(menu, "MainItemExit", QStringLiteral("Выход"), "exit");
    MainItemExit->setShortcut(QKeySequence::Quit);
    // QuitRole lets Qt move the item into the application menu on macOS; AboutRole below does the
    // same for "О программе".
    MainItemExit->setMenuRole(QAction::QuitRole);
}

void TMainMenu::BuildEditMenu(QMenu* menu) {
    MainItemAddImage =
        AddItem(menu, "MainItemAddImage", QStringLiteral("Добавить изображение"), "add-image");
    MainItemDeleteImage = AddItem(menu, "MainItemDeleteImage",
                                  QStringLiteral("Удалить выбранное изображение"), "remove");
    MainItemDeleteImage->setEnabled(false);
    menu->addSeparator();
    MainItemClearImageList = AddItem(menu, "MainItemClearImageList",
                                     QStringLiteral("Очистить список изображений"), "clear-list");
    MainItemClearImageList->setEnabled(false);
}

void TMainMenu::BuildSettingsMenu(QMenu* menu) {
    MainItemSettings =
        AddItem(menu, "MainItemSettings", QStringLiteral("Общие настройки"), "settings");
    menu->addSeparator();
    // Parented to this object, the group is deleted with it; the actions it holds belong to the
    // menus.
    PlacementGroup = new QActionGroup(this);
    PlacementGroup->setExclusive(true);
    const struct {
        const char* name;
        const char* caption;
        QAction** action;
    } items[] = {{"MItemUgol", "Угловой", &MItemUgol},
                 {"MItemFill", "Заполнение", &MItemFill},
                 {"MItemCenter", "Центральный", &MItemCenter},
                 {"MItemRandomFill", "Случайное заполнение", &MItemRandomFill},
                 {"MItemLinear", "Линейный", &MItemLinear}};
    // The loop writes each action through the field's address, so every MItem* field is set. The
    // array order is the group's actions() order, which PlacementItem indexes: 0 is MItemUgol and
    // 4 is MItemLinear.
    for (const auto& item : items) {
        *item.action = AddItem(menu, item.name, QString::fromUtf8(item.caption));
        (*item.action)->setCheckable(true);
        PlacementGroup->addAction(*item.action);
    }
    // Checking the corner item at start means one placement is always checked; the exclusive group
    // unchecks the others whenever another is chosen.
    MItemUgol->setChecked(true);
}

void TMainMenu::BuildViewMenu(QMenu* menu) {
    StyleGroup = new QActionGroup(this);
    StyleGroup->setExclusive(true);
    // No icons here: the check mark must show which look is in use.
    MitemStyleDark = AddItem(menu, "MitemStyleDark", QStringLiteral("Темный стиль"));
    MitemStyleWhite = AddItem(menu, "MitemStyleWhite", QStringLiteral("Светлый стиль"));
    for (QAction* item : {MitemStyleDark, MitemStyleWhite}) {
        item->setCheckable(true);
        StyleGroup->addAction(item);
    }
    // The dark look starts checked, matching the placement group's rule of exactly one checked
    // item.
    MitemStyleDark->setChecked(true);
}

void TMainMenu::BuildHelpMenu(QMenu* menu) {
    MainItemHelp = AddItem(menu, "MainItemHelp", QStringLiteral("Справка"), "help");
    menu->addSeparator();
    MainItemSite = AddItem(menu, "MainItemSite", QStringLiteral("Сайт программы"), "web");
    N14 = AddItem(menu, "N14", QStringLiteral("Предложить новую функцию"), "suggest");
    menu->addSeparator();
    MainItemSupport =
        AddItem(menu, "MainItemSupport", QStringLiteral("Техническая поддержка"), "support");
    menu->addSeparator();
    MainItemAbout = AddItem(menu, "MainItemAbout", QStringLiteral("О программе"), "about");
    MainItemAbout->setMenuRole(QAction::AboutRole);
}

QAction* TMainMenu::PlacementItem(int index) const {
    const QList<QAction*> items = PlacementGroup->actions();
    // Indexes outside 0 to 4, such as -1 or 5, return null instead of failing, so callers must
    // check the result.
    return index >= 0 && index < items.size() ? items[index] : nullptr;
}

QWidget* TMainMenu::CreateTopBar(QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("PanelBTNsTOP"));
    // A plain QWidget paints a style-sheet background only with this attribute.
    bar->setAttribute(Qt::WA_StyledBackground);
    // A fixed vertical policy keeps the bar at its own height, while the preview below takes the
    // rest.
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(4);
    BtnQR = AddTopButton(bar, "BtnQR", QStringLiteral("Создать QR код"), "qr");
    BtnSettings = AddTopButton(bar, "BtnSettings", QStringLiteral("Открыть настройки"), "settings");
    BtnWEB = AddTopButton(bar, "BtnWEB", QStringLiteral("Перейти на сайт программы"), "web");
    BtnSaveProjectAs =
        AddTopButton(bar, "BtnSaveProjectAs", QStringLiteral("Сохранить проект как..."), "save");
    // The trailing stretch pushes the four buttons to the left edge.
    layout->addStretch(1);
    return bar;
}
