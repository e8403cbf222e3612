#pragma once

// The right-hand panel of the main window: placement type, corner, linear sides, picture or text
// source, overlay values and where the results go. The controls keep the user's choices; the
// preview and "Применить" read them through Values(). Only the corner buttons and the side
// boxes write the job at once.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "TJobSetup.h"

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class TColorSwatch;
class TFontSizeSpinBox;
class TWaterMarkList;

class TWaterMarkPanel : public QWidget {
    Q_OBJECT

public:
    // The dialogs the panel opens; tests and the main window may replace them.
    using TPictureChooser = std::function<QStringList()>;           // chosen files, or none
    using TFolderChooser = std::function<QString(const QString&)>;  // folder, empty on cancel
    using TColorChooser = std::function<std::optional<QColor>()>;   // empty on cancel

    explicit TWaterMarkPanel(QWidget* parent = nullptr);
    ~TWaterMarkPanel() override;

    // The job whose corner and linear sides the panel writes at once; not owned, may be null.
    void SetJob(TWaterMarkList* job);

    TPanelValues Values() const;
    // Sets every control as opening a project does; the controls' own handlers run as they do
    // when the values change from code (the source page follows, the job's corner and sides are
    // written).
    void SetValues(const TPanelValues& values);

    // The choosers behind "Открыть изображение", "Выбрать путь" and the colour swatch. The
    // picture chooser is the photo list's open dialog when the main window hands it over.
    void SetPictureChooser(TPictureChooser chooser);
    void SetFolderChooser(TFolderChooser chooser);
    void SetColorChooser(TColorChooser chooser);

    // The menu's type items: set the type list to `index` and act as if it had been picked.
    void SelectPlacement(int index);

    // The output folder's text as typed, and its chooser (what "Выбрать путь" does).
    QString SaveToText() const;
    void ChooseSaveFolder();

    // Handlers, named after the controls that raise them.
    void ComboBoxWTTypeChange();
    void BtnTypeBackClick();
    void BtnTypeNextClick();
    void BtnOpenWTImageClick();
    void ColorTextMouseUp();
    void sBitBtn2Click();

signals:
    // Every change that should redraw the preview (the main window restarts the preview delay).
    void renderRequested();
    // The menu item of this placement index must be the checked one.
    void placementChecked(int index);

private:
    QWidget* BuildTypeRow();
    QWidget* BuildPlacementPages();
    QWidget* BuildCornerPage();
    QWidget* BuildLinearPage();
    QGroupBox* BuildSourceGroup();
    QWidget* BuildSourcePages();
    QWidget* BuildTextPage();
    QTabWidget* BuildAdditionalPages();
    QWidget* BuildOverlayPage();
    QWidget* BuildSavePage();
    void ConnectHandlers();

    void StartRender();
    void ShowPlacementPage(int index);
    void CornerClick(int code, bool checked);
    void SideClick(int slot, bool checked);
    void SourceClick(bool picture, bool checked);
    void ShowSourcePage(int index);
    void SetCorner(int code);

    TWaterMarkList* m_job = nullptr;
    TPictureChooser m_pictureChooser;
    TFolderChooser m_folderChooser;
    TColorChooser m_colorChooser;

    QToolButton* m_btnTypeBack = nullptr;
    QComboBox* m_comboType = nullptr;
    QToolButton* m_btnTypeNext = nullptr;
    QStackedWidget* m_pagesWT = nullptr;
    std::array<QRadioButton*, 4> m_corners{};  // by corner code - 1
    std::array<QCheckBox*, 4> m_sides{};       // by slot: top, left, right, bottom
    QRadioButton* m_rbImage = nullptr;
    QRadioButton* m_rbText = nullptr;
    QStackedWidget* m_pagesParams = nullptr;
    QLineEdit* m_editFile = nullptr;
    QPushButton* m_btnOpenImage = nullptr;
    TColorSwatch* m_color = nullptr;
    QFontComboBox* m_font = nullptr;
    TFontSizeSpinBox* m_fontSize = nullptr;
    QLineEdit* m_editText = nullptr;
    QComboBox* m_comboTextQ = nullptr;
    QCheckBox* m_checkTextSized = nullptr;
    QComboBox* m_comboSize = nullptr;
    QComboBox* m_comboBlend = nullptr;
    QComboBox* m_comboRotate = nullptr;
    QLineEdit* m_editSaveTo = nullptr;
    QPushButton* m_btnChooseFolder = nullptr;
    QCheckBox* m_checkOriginalName = nullptr;
};
