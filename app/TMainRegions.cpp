#include "TMainRegions.h"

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
    panel->setAttribute(Qt::WA_StyledBackground);
    return panel;
}

QWidget* BuildFileList(QWidget* parent, TMainRegions& r) {
    r.PanelFileList = MakePanel(parent, "PanelFileList");
    r.PanelFileList->setFixedWidth(TMainRegions::kListWidth);
    r.FileListLayout = new QVBoxLayout(r.PanelFileList);
    r.FileListLayout->setContentsMargins(6, 6, 6, 6);
    r.FileListLayout->setSpacing(6);

    auto* foot = new QHBoxLayout;
    foot->setSpacing(6);
    r.BtnOpenImage = new QPushButton(QIcon(QStringLiteral(":/icons/add-image.svg")),
                                     QStringLiteral("Добавить изображения"), r.PanelFileList);
    r.BtnOpenImage->setObjectName(QStringLiteral("BtnOpenImage"));
    r.BtnOpenImage->setToolTip(QStringLiteral("Добавление изображений в список"));
    r.BtnOpenImage->setIconSize(QSize(22, 22));
    r.BtnOpenImage->setMinimumHeight(36);
    r.BtnClearImageList = new QPushButton(QIcon(QStringLiteral(":/icons/clear-list.svg")),
                                          QString(), r.PanelFileList);
    r.BtnClearImageList->setObjectName(QStringLiteral("BtnClearImageList"));
    r.BtnClearImageList->setToolTip(QStringLiteral("Очистить список"));
    r.BtnClearImageList->setAccessibleName(QStringLiteral("Очистить список"));
    r.BtnClearImageList->setIconSize(QSize(22, 22));
    r.BtnClearImageList->setFixedSize(40, 36);
    r.BtnClearImageList->setEnabled(false);
    foot->addWidget(r.BtnOpenImage, 1);
    foot->addWidget(r.BtnClearImageList);
    r.FileListLayout->addLayout(foot);
    return r.PanelFileList;
}

QWidget* BuildCentre(QWidget* parent, TMainRegions& r, TMainMenu& menu) {
    r.sPanel2 = MakePanel(parent, "sPanel2");
    r.CentreLayout = new QVBoxLayout(r.sPanel2);
    r.CentreLayout->setContentsMargins(0, 0, 0, 0);
    r.CentreLayout->setSpacing(0);
    r.PanelBTNsTOP = menu.CreateTopBar(r.sPanel2);
    r.CentreLayout->addWidget(r.PanelBTNsTOP);
    return r.sPanel2;
}

QWidget* BuildSettings(QWidget* parent, TMainRegions& r) {
    r.PanelMainSetting = MakePanel(parent, "PanelMainSetting");
    r.PanelMainSetting->setFixedWidth(TMainRegions::kSettingWidth);
    r.SettingLayout = new QVBoxLayout(r.PanelMainSetting);
    r.SettingLayout->setContentsMargins(0, 0, 0, 0);
    r.SettingLayout->setSpacing(0);
    return r.PanelMainSetting;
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
    layout->addWidget(BuildCentre(central, r, menu), 1);
    layout->addWidget(BuildSettings(central, r));
    window->setCentralWidget(central);
    BuildStatusBar(window, r);
    return r;
}
