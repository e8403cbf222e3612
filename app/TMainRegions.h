#pragma once

// The regions of the main window: the photo list on the left, the watermark panel on the
// right, the button bar, the preview and "Применить" in the centre, the status bar below.
// The list, the panel and the preview are their own widgets, placed into these regions.

class QCommandLinkButton;
class QLabel;
class QMainWindow;
class QPushButton;
class QStatusBar;
class QVBoxLayout;
class QWidget;
class TMainMenu;

struct TMainRegions {
    QWidget* PanelFileList = nullptr;  // left, 281 pixels wide
    QVBoxLayout* ListPlace = nullptr;  // where the photo list goes, above the buttons
    QPushButton* BtnOpenImage = nullptr;
    QPushButton* BtnClearImageList = nullptr;
    QWidget* sPanel2 = nullptr;  // centre
    QWidget* PanelBTNsTOP = nullptr;
    QVBoxLayout* PreviewPlace = nullptr;  // where the preview goes, between bar and button
    QCommandLinkButton* BtnStart = nullptr;
    QWidget* RegionMainSetting = nullptr;  // right, 297 pixels wide: the watermark panel
    QVBoxLayout* SettingPlace = nullptr;   // where the watermark panel goes
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusText = nullptr;

    static constexpr int kListWidth = 281;
    static constexpr int kSettingWidth = 297;
    static constexpr int kStatusHeight = 27;
    static constexpr int kStatusPanelWidth = 260;

    // Builds the regions as the window's central widget and status bar.
    static TMainRegions Build(QMainWindow* window, TMainMenu& menu);
};
