#pragma once

// The regions of the main window: the photo list on the left, the watermark panel on the
// right, the button bar, the preview and "Применить" in the centre, the status bar below.
// The list, the panel and the preview are their own widgets, placed into these regions.

class QLabel;
class QMainWindow;
class QPushButton;
class QStatusBar;
class QVBoxLayout;
class QWidget;
class TMainMenu;

struct TMainRegions {
    QWidget* PanelFileList = nullptr;       // left, 281 pixels wide
    QVBoxLayout* FileListLayout = nullptr;  // the photo list goes first, above the buttons
    QPushButton* BtnOpenImage = nullptr;
    QPushButton* BtnClearImageList = nullptr;
    QWidget* sPanel2 = nullptr;  // centre
    QWidget* PanelBTNsTOP = nullptr;
    QVBoxLayout* CentreLayout = nullptr;  // the preview and "Применить" go below the button bar
    QWidget* PanelMainSetting = nullptr;  // right, 297 pixels wide
    QVBoxLayout* SettingLayout = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusText = nullptr;

    static constexpr int kListWidth = 281;
    static constexpr int kSettingWidth = 297;
    static constexpr int kStatusHeight = 27;
    static constexpr int kStatusPanelWidth = 260;

    // Builds the regions as the window's central widget and status bar.
    static TMainRegions Build(QMainWindow* window, TMainMenu& menu);
};
