#pragma once

#include <QDialog>

#include "TColor32.h"
#include "TEditorPrompts.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class TEditorColorSwatch;

// What the canvas dialog answers after "Создать".
struct TCanvasRequest {
    int Width = 256;
    int Height = 256;
    // Opaque colour, or fully transparent when a transparent background was asked for.
    TColor32 Fill = 0xFFFFFFFFu;
};

// "Параметры создания": the size and background of a new editor canvas. Closes with Accepted
// on "Создать" once both sides are within bounds, with Rejected on "Отмена", Esc or its border.
class TFormWTEditorSize : public QDialog {
    Q_OBJECT
public:
    explicit TFormWTEditorSize(QWidget* parent = nullptr);

    // The answers, read after "Создать".
    bool Transparent() const;
    TColor32 Color() const;  // opaque
    int CanvasWidth() const;
    int CanvasHeight() const;
    // All of them at once, the colour replaced by a transparent fill when asked for.
    TCanvasRequest Request() const;

    TEditorPrompts& Prompts() { return m_prompts; }

private:
    void BuildControls();
    void BtnColorClick();
    void CheckBoxTransparentClick();
    void BtnNewClick();

    TEditorPrompts m_prompts = TEditorPrompts::Standard();
    QLineEdit* m_editWidth = nullptr;
    QLineEdit* m_editHeight = nullptr;
    TEditorColorSwatch* m_colorBg = nullptr;
    QPushButton* m_btnColor = nullptr;
    QCheckBox* m_checkBoxTransparent = nullptr;
    QPushButton* m_btnNew = nullptr;
    QPushButton* m_btnClose = nullptr;
};
