/*
 * Lays out the main window as three columns inside the central widget: a fixed-width photo list, a
 * centre that takes the remaining width, and a fixed-width settings column, with a status bar
 * below. Several regions are left as empty QVBoxLayout places, returned in the struct so other
 * widgets can be inserted later. Build needs the menu because the centre embeds its top bar, and
 * that call fills the menu's button fields. Every widget is parented into the window's tree, so
 * the returned struct holds pointers it does not own.
 */
#include "TMainRegions.h"

#include <QCommandLinkButton>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "TMainMenu.h"

namespace {

QWidget* MakePanel(QWidget* parent, const char* name) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    // This lets a style sheet paint each named panel's background.
    panel->setAttribute(Qt::WA_StyledBackground);
    return panel;
}

// A layout of its own for a part that another widget fills, taking the room that is left.
QVBoxLayout* AddPlace(QVBoxLayout* layout) {
    auto* place = new QVBoxLayout;
    place->setContentsMargins(0, 0, 0, 0);
    place->setSpacing(0);
    // Stretch 1 gives the place all leftover height, so in the list panel the button row keeps its
    // own height.
    layout->addLayout(place, 1);
    return place;
}

QWidget* BuildFileList(QWidget* parent, TMainRegions& r) {
    r.PanelFileList = MakePanel(parent, "PanelFileList");
    r.PanelFileList->setFixedWidth(TMainRegions::kListWidth);
    auto* layout = new QVBoxLayout(r.PanelFileList);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    r.ListPlace = AddPlace(layout);

    auto* foot = new QHBoxLayout;
    foot->setSpacing(6);
    r.BtnOpenImage = new QPushButton(QIcon(QStringLiteral(":/icons/add-image.svg")),
                                     QStringLiteral("Добавить изображения"), r.PanelFileList);
    r.BtnOpenImage->setObjectName(QStringLiteral("BtnOpenImage"));
    r.BtnOpenImage->setToolTip(QStringLiteral("Добавление изображений в список"));
    r.BtnOpenImage->setIconSize(QSize(22, 22));
    r.BtnOpenImage->setMinimumHeight(36);
    // The clear button has only an icon, so its accessible name gives it a label for screen
    // readers.
    r.BtnClearImageList = new QPushButton(QIcon(QStringLiteral(":/icons/clear-list.svg")),
                                          QString(), r.PanelFileList);
    r.BtnClearImageList->setObjectName(QStringLiteral("BtnClearImageList"));
    r.BtnClearImageList->setToolTip(QStringLiteral("Очистить список"));
    r.BtnClearImageList->setAccessibleName(QStringLiteral("Очистить список"));
    r.BtnClearImageList->setIconSize(QSize(22, 22));
    r.BtnClearImageList->setFixedSize(40, 36);
    // It starts disabled, matching the status text's count of zero images.
    r.BtnClearImageList->setEnabled(false);
    foot->addWidget(r.BtnOpenImage, 1);
    foot->addWidget(r.BtnClearImageList);
    layout->addLayout(foot);
    return r.PanelFileList;
}

QWidget* BuildCentre(QWidget* parent, TMainRegions& r, TMainMenu& menu) {
    r.sPanel2 = MakePanel(parent, "sPanel2");
    auto* layout = new QVBoxLayout(r.sPanel2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // After this call the menu's BtnQR, BtnSettings, BtnWEB and BtnSaveProjectAs are no longer
    // null.
    r.PanelBTNsTOP = menu.CreateTopBar(r.sPanel2);
    layout->addWidget(r.PanelBTNsTOP);
    r.PreviewPlace = AddPlace(layout);

    auto* foot = new QWidget(r.sPanel2);
    foot->setObjectName(QStringLiteral("PanelStart"));
    auto* footLayout = new QHBoxLayout(foot);
    footLayout->setContentsMargins(12, 8, 12, 10);
    r.BtnStart = new QCommandLinkButton(
        QStringLiteral("Применить"),
        QStringLiteral("Сохраняет изображения с добавлением ватермарка"), foot);
    r.BtnStart->setObjectName(QStringLiteral("BtnStart"));
    // "Применить" starts disabled; nothing here enables it.
    r.BtnStart->setEnabled(false);
    r.BtnStart->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    footLayout->addWidget(r.BtnStart);
    layout->addWidget(foot);
    return r.sPanel2;
}

QWidget* BuildSettings(QWidget* parent, TMainRegions& r) {
    r.RegionMainSetting = MakePanel(parent, "RegionMainSetting");
    r.RegionMainSetting->setFixedWidth(TMainRegions::kSettingWidth);
    auto* layout = new QVBoxLayout(r.RegionMainSetting);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    r.SettingPlace = AddPlace(layout);
    return r.RegionMainSetting;
}

void BuildStatusBar(QMainWindow* window, TMainRegions& r) {
    r.StatusBar1 = new QStatusBar(window);
    r.StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    r.StatusBar1->setFixedHeight(TMainRegions::kStatusHeight);
    r.StatusBar1->setSizeGripEnabled(false);
    // One panel of fixed width in the middle of the bar.
    auto* holder = new QWidget(r.StatusBar1);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    r.StatusText = new QLabel(QStringLiteral("Добавлено изображений: 0"), holder);
    r.StatusText->setObjectName(QStringLiteral("StatusText"));
    r.StatusText->setFixedWidth(TMainRegions::kStatusPanelWidth);
    r.StatusText->setAlignment(Qt::AlignCenter);
    layout->addStretch(1);
    layout->addWidget(r.StatusText);
    layout->addStretch(1);
    // Stretch 1 lets the holder span the whole bar, so the label is centred across the full bar
    // width.
    r.StatusBar1->addWidget(holder, 1);
    window->setStatusBar(r.StatusBar1);
}

}  // namespace

TMainRegions TMainRegions::Build(QMainWindow* window, TMainMenu& menu) {
    TMainRegions r;
    auto* central = new QWidget(window);
    central->setObjectName(QStringLiteral("MainClient"));
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildFileList(central, r));
    // Only the centre has a stretch, and both side columns have fixed widths, so resizing the
    // window changes only the centre's width.
    layout->addWidget(BuildCentre(central, r, menu), 1);
    layout->addWidget(BuildSettings(central, r));
    window->setCentralWidget(central);
    BuildStatusBar(window, r);
    return r;
}
