/*
 * Asks for the size and background of a new canvas through two side fields, a colour swatch with
 * its button, and a transparency check box. Nothing is checked while typing. BtnNewClick validates
 * both sides with TCanvasSide::FromText and accepts only when both pass, so the getters read
 * afterwards see in-range sides, and text that is not a whole number is read as
 * TCanvasSide::Default. Ticking transparency disables the colour controls, and Request turns that
 * choice into a fully transparent fill.
 */
#include "DlgWTEditSize.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "TCanvasSide.h"
#include "TEditorColorSwatch.h"

namespace {

// Serves as the window title and as the title of the range message.
const QString Caption = QStringLiteral("Параметры создания");

// Lays out one side's row in three columns: the caption tied to the field as its buddy, the field,
// and the unit label.
QLabel* AddSideRow(QGridLayout* grid, int row, const QString& caption, QLineEdit* edit) {
    auto* label = new QLabel(caption);
    label->setBuddy(edit);
    edit->setAccessibleName(caption.chopped(1));  // without the colon
    edit->setAccessibleDescription(QStringLiteral("пикселей"));
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("пикселей")), row, 2);
    return label;
}

}  // namespace

TFormWTEditorSize::TFormWTEditorSize(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormWTEditorSize"));
    setWindowTitle(Caption);
    BuildControls();
    // layout() is the root layout that BuildControls sets on the dialog, so the controls must be
    // built first for it to exist.
    layout()->setSizeConstraint(QLayout::SetFixedSize);  // a fixed dialog border
}

void TFormWTEditorSize::BuildControls() {
    auto* header = new QHBoxLayout;
    auto* picture = new QLabel;
    picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    auto* intro =
        new QLabel(QStringLiteral("Укажите необходимые параметры для вашего водяного знака..."));
    intro->setWordWrap(true);
    intro->setMinimumWidth(220);
    header->addWidget(picture, 0, Qt::AlignTop);
    header->addWidget(intro, 1);

    // Both sides start at 256, the same value as TCanvasSide::Default.
    m_editWidth = new QLineEdit(QStringLiteral("256"));
    m_editWidth->setObjectName(QStringLiteral("EditWidth"));
    m_editHeight = new QLineEdit(QStringLiteral("256"));
    m_editHeight->setObjectName(QStringLiteral("EditHeight"));
    auto* grid = new QGridLayout;
    AddSideRow(grid, 0, QStringLiteral("Ширина:"), m_editWidth);
    AddSideRow(grid, 1, QStringLiteral("Высота:"), m_editHeight);

    m_colorBg = new TEditorColorSwatch;
    m_colorBg->setObjectName(QStringLiteral("ColorBg"));
    m_colorBg->setAccessibleName(QStringLiteral("Цвет фона"));
    m_colorBg->setToolTip(QStringLiteral("Цвет фона"));
    m_btnColor = new QPushButton(QStringLiteral("Выбрать цвет"));
    m_btnColor->setObjectName(QStringLiteral("BtnColor"));
    m_btnColor->setFocusPolicy(Qt::ClickFocus);  // Tab reaches the swatch instead
    m_btnColor->setAutoDefault(false);
    // A right click on the button opens the picker too, through customContextMenuRequested below.
    m_btnColor->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(m_colorBg);
    colorRow->addWidget(m_btnColor);
    colorRow->addStretch();

    m_checkBoxTransparent = new QCheckBox(QStringLiteral("Прозрачный фон"));
    m_checkBoxTransparent->setObjectName(QStringLiteral("CheckBoxTransparent"));

    m_btnNew = new QPushButton(QStringLiteral("Создать"));
    m_btnNew->setObjectName(QStringLiteral("BtnNew"));
    // Enter in a side field presses Создать, which validates the sides before closing.
    m_btnNew->setDefault(true);
    m_btnClose = new QPushButton(QStringLiteral("Отмена"));
    m_btnClose->setObjectName(QStringLiteral("BtnClose"));
    m_btnClose->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnNew);
    buttons->addWidget(m_btnClose);

    auto* root = new QVBoxLayout(this);
    root->addLayout(header);
    root->addLayout(grid);
    root->addLayout(colorRow);
    root->addWidget(m_checkBoxTransparent);
    root->addLayout(buttons);

    // m_btnColor is left out of the chain; with click focus only, Tab passes over it.
    setTabOrder(m_editWidth, m_editHeight);
    setTabOrder(m_editHeight, m_colorBg);
    setTabOrder(m_colorBg, m_checkBoxTransparent);
    setTabOrder(m_checkBoxTransparent, m_btnNew);
    setTabOrder(m_btnNew, m_btnClose);

    connect(m_btnColor, &QPushButton::clicked, this, &TFormWTEditorSize::BtnColorClick);
    // Any right click on the button opens the picker; the click position is not used.
    connect(m_btnColor, &QWidget::customContextMenuRequested, this,
            &TFormWTEditorSize::BtnColorClick);
    connect(m_colorBg, &TEditorColorSwatch::clicked, this, &TFormWTEditorSize::BtnColorClick);
    connect(m_checkBoxTransparent, &QCheckBox::toggled, this,
            &TFormWTEditorSize::CheckBoxTransparentClick);
    connect(m_btnNew, &QPushButton::clicked, this, &TFormWTEditorSize::BtnNewClick);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormWTEditorSize::BtnColorClick() {
    // Does nothing while transparency is ticked, since the swatch is then disabled, or when there
    // is no colour prompt. A cancelled pick leaves the colour as it was.
    if (!m_colorBg->isEnabled() || !m_prompts.PickColor) return;
    if (const auto color = m_prompts.PickColor(this, m_colorBg->Color()))
        m_colorBg->SetColor(*color);
}

void TFormWTEditorSize::CheckBoxTransparentClick() {
    // A transparent canvas has no use for a colour.
    const bool useColor = !m_checkBoxTransparent->isChecked();
    m_btnColor->setEnabled(useColor);
    m_colorBg->setEnabled(useColor);
}

// Checks width, then height. At the first side out of range it shows the range message, focuses
// that field with its text selected for retyping, and leaves the dialog open. For example, "20000"
// or "0" is refused, while "abc" passes and is read later as 256.
void TFormWTEditorSize::BtnNewClick() {
    for (QLineEdit* edit : {m_editWidth, m_editHeight}) {
        if (TCanvasSide::FromText(edit->text())) continue;
        if (m_prompts.ShowMessage)
            m_prompts.ShowMessage(this, Caption, TCanvasSide::OutOfRangeMessage);
        edit->setFocus();
        edit->selectAll();
        return;
    }
    accept();
}

bool TFormWTEditorSize::Transparent() const {
    return m_checkBoxTransparent->isChecked();
}

TColor32 TFormWTEditorSize::Color() const {
    // QColor::rgb gives an ARGB value; OR-ing 0xFF000000 sets the alpha byte to full, so the
    // result is always opaque.
    return m_colorBg->Color().rgb() | 0xFF000000u;
}

int TFormWTEditorSize::CanvasWidth() const {
    // An out-of-range side, which BtnNewClick would have refused, also reads as Default here.
    return TCanvasSide::FromText(m_editWidth->text()).value_or(TCanvasSide::Default);
}

int TFormWTEditorSize::CanvasHeight() const {
    return TCanvasSide::FromText(m_editHeight->text()).value_or(TCanvasSide::Default);
}

// For example, 100 by 50 with transparency ticked gives Width 100, Height 50 and Fill 0; unticked
// with a white swatch, Fill is 0xFFFFFFFF.
TCanvasRequest TFormWTEditorSize::Request() const {
    TCanvasRequest request;
    request.Width = CanvasWidth();
    request.Height = CanvasHeight();
    // A transparent background is really transparent, not an opaque black.
    request.Fill = Transparent() ? 0x00000000u : Color();
    return request;
}
