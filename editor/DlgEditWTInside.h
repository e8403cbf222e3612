#pragma once

#include <QColor>
#include <QDialog>

#include "TColor32.h"
#include "TEditorDocument.h"
#include "TEditorPrompts.h"

class QAction;
class QFontComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class TEditorColorSwatch;
class TEditorView;

// "Редактор": composes a watermark picture from text and picture layers on a canvas and saves
// it as a PNG file. Closes with Accepted on "Сохранить" (whether or not a file was chosen),
// Rejected on "Закрыть", Esc or its border. Every edit can be undone (Ctrl+Z) and redone
// (Ctrl+Y).
class TFormEditWTinside : public QDialog {
    Q_OBJECT
public:
    explicit TFormEditWTinside(QWidget* parent = nullptr);

    // A new canvas of the given size and fill, with no layers. False when it cannot be made.
    bool CreateNewImage(int width, int height, TColor32 fill);

    // The selected layer's id, or TLayerStack::NoLayer.
    int Selection() const { return m_document.Stack().Selection(); }
    void SetSelection(int layerId) { m_document.Stack().SetSelection(layerId); }

    // The delete command: asks, then deletes the selected list entry's layer; with no entry
    // selected it selects the first one and asks nothing.
    void DeleteSelectedLayer();

    TEditorDocument& Document() { return m_document; }
    const TEditorDocument& Document() const { return m_document; }
    TEditorPrompts& Prompts() { return m_prompts; }

private:
    void BuildControls();
    QWidget* BuildSidePanel();
    QWidget* BuildTextPage();
    QWidget* BuildPicturePage();
    void BuildPopupMenu();
    void BuildShortcuts();

    void BtnAddTextClick();
    void BtnOpenImageClick();
    void ColorBgClick();
    void ListBoxLayerListClick(int row);
    void PopupMenu1Popup();
    void MenuPopUpLayerSetFrontClick();
    void BtnRotateLClick();
    void BtnSaveClick();
    void EntriesChanged();
    void SelectionChanged();
    // The font of new text layers: the family picked in the font box, at the box's own size.
    QFont TextLayerFont() const;

    TEditorDocument m_document;
    TEditorPrompts m_prompts = TEditorPrompts::Standard();
    QColor m_textColor = Qt::white;
    bool m_syncingList = false;

    TEditorView* m_imgView = nullptr;
    QLineEdit* m_editText = nullptr;
    QFontComboBox* m_fontComboBox = nullptr;
    TEditorColorSwatch* m_colorBg = nullptr;
    QPushButton* m_btnAddText = nullptr;
    QPushButton* m_btnOpenImage = nullptr;
    QListWidget* m_listBoxLayerList = nullptr;
    QPushButton* m_btnRotateL = nullptr;
    QPushButton* m_btnRotateR = nullptr;
    QPushButton* m_btnDeleteLayer = nullptr;
    QPushButton* m_btnSave = nullptr;
    QPushButton* m_closeButton = nullptr;
    QMenu* m_popupMenu1 = nullptr;
};
