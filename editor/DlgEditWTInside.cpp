/*
 * Builds the editor window around one TEditorDocument: a canvas view, a side panel for adding text
 * and picture layers, a layer list, rotate and delete buttons, and a context menu for restacking.
 * Every edit goes through the document, which pushes undoable commands. The window never edits the
 * layer list itself; it rebuilds the list in EntriesChanged and re-highlights it in
 * SelectionChanged whenever the stack signals. m_syncingList keeps these refreshes from feeding
 * the list's own row changes back into the stack. The prompts in m_prompts are optional callbacks,
 * each checked before use; an unset one ends the action, so without ConfirmDelete nothing is
 * deleted.
 */
#include "DlgEditWTInside.h"

#include <QAction>
#include <QFileInfo>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "KelvoConsts.h"
#include "KelvoImageUtils.h"
#include "TEditorColorSwatch.h"
#include "TEditorView.h"
#include "TLayerPictures.h"
#include "TQImageBridge.h"

namespace {

// Height of the text of new text layers, the font box's own text height.
constexpr int TextLayerPixelSize = 13;

// A bold caption for one section of the side panel. When a buddy is given, the label is tied to
// that control through setBuddy.
QLabel* Header(const QString& text, QWidget* buddy = nullptr) {
    auto* label = new QLabel(text);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    if (buddy) label->setBuddy(buddy);
    return label;
}

// Every button in this window is made here, so none of them becomes the dialog's default button.
QPushButton* Button(const QString& text, const QString& name) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    // Enter in the text field adds the text; it must not save and close the window.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// BuildControls must run before BuildShortcuts, which adds the Delete action to m_imgView and
// m_listBoxLayerList; the view's context-menu lambda reads m_popupMenu1 only when it fires later.
TFormEditWTinside::TFormEditWTinside(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormEditWTinside"));
    setWindowTitle(QStringLiteral("Редактор"));
    BuildControls();
    BuildPopupMenu();
    BuildShortcuts();
    resize(820, 497);
    // The list is refreshed from the stack's signals rather than from the button handlers, so undo
    // and redo update it as well.
    connect(&m_document.Stack(), &TLayerStack::entriesChanged, this,
            &TFormEditWTinside::EntriesChanged);
    connect(&m_document.Stack(), &TLayerStack::selectionChanged, this,
            &TFormEditWTinside::SelectionChanged);
}

void TFormEditWTinside::BuildControls() {
    m_imgView = new TEditorView(m_document);
    m_imgView->setObjectName(QStringLiteral("ImgView"));
    // The view decides when a menu is wanted and where; PopupMenu1Popup enables or disables the
    // items through aboutToShow before the menu appears.
    connect(m_imgView, &TEditorView::contextMenuWanted, this,
            [this](const QPoint& at) { m_popupMenu1->popup(at); });

    // The canvas takes all spare width (stretch 1), while the side panel keeps its fixed 220-pixel
    // width.
    auto* body = new QHBoxLayout;
    body->addWidget(m_imgView, 1);
    body->addWidget(BuildSidePanel());

    m_btnSave = Button(QStringLiteral("Сохранить"), QStringLiteral("BtnSave"));
    m_closeButton = Button(QStringLiteral("Закрыть"), QStringLiteral("CloseButton"));
    connect(m_btnSave, &QPushButton::clicked, this, &TFormEditWTinside::BtnSaveClick);
    // Closing discards the canvas: reject ends the dialog with Rejected and nothing is saved.
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_btnSave);
    bottom->addWidget(m_closeButton);

    auto* root = new QVBoxLayout(this);
    root->addLayout(body, 1);
    root->addLayout(bottom);

    // Runs after BuildSidePanel has created every listed widget, so no entry is null here.
    const QList<QWidget*> tabOrder = {m_imgView,          m_editText,   m_fontComboBox,
                                      m_colorBg,          m_btnAddText, m_btnOpenImage,
                                      m_listBoxLayerList, m_btnRotateL, m_btnRotateR,
                                      m_btnDeleteLayer,   m_btnSave,    m_closeButton};
    // Links each widget to the next one, e.g. m_editText to m_fontComboBox; 12 widgets give 11
    // setTabOrder calls.
    for (qsizetype i = 1; i < tabOrder.size(); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

QWidget* TFormEditWTinside::BuildSidePanel() {
    auto* pages = new QTabWidget;
    pages->setObjectName(QStringLiteral("PageControl"));
    pages->addTab(BuildTextPage(), QStringLiteral("Текст"));
    pages->addTab(BuildPicturePage(), QStringLiteral("Изображение"));
    pages->setAccessibleName(QStringLiteral("Добавление слоев"));

    m_listBoxLayerList = new QListWidget;
    m_listBoxLayerList->setObjectName(QStringLiteral("ListBoxLayerList"));
    m_listBoxLayerList->setAccessibleName(QStringLiteral("Список слоев"));
    // Picking a row selects that entry's layer in the stack; ListBoxLayerListClick ignores rows
    // set while the window refreshes the list itself.
    connect(m_listBoxLayerList, &QListWidget::currentRowChanged, this,
            &TFormEditWTinside::ListBoxLayerListClick);

    // Both buttons turn the same way, clockwise.
    m_btnRotateL = Button(QStringLiteral("↻ 90°"), QStringLiteral("BtnRotateL"));
    m_btnRotateR = Button(QStringLiteral("↻ 90°"), QStringLiteral("BtnRotateR"));
    // Each button gets the same accessible name, tooltip and handler, which turns the selected
    // layer a quarter turn through the document.
    for (QPushButton* button : {m_btnRotateL, m_btnRotateR}) {
        button->setAccessibleName(QStringLiteral("Повернуть слой на 90° по часовой стрелке"));
        button->setToolTip(button->accessibleName());
        connect(button, &QPushButton::clicked, this, &TFormEditWTinside::BtnRotateLClick);
    }
    auto* turns = new QHBoxLayout;
    turns->addWidget(m_btnRotateL);
    turns->addWidget(m_btnRotateR);

    m_btnDeleteLayer = Button(QStringLiteral("удалить"), QStringLiteral("BtnDeleteLayer"));
    m_btnDeleteLayer->setAccessibleName(QStringLiteral("Удалить слой"));
    connect(m_btnDeleteLayer, &QPushButton::clicked, this, &TFormEditWTinside::DeleteSelectedLayer);

    auto* panel = new QWidget;
    panel->setFixedWidth(220);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(Header(QStringLiteral("Добавление слоев"), pages));
    column->addWidget(pages);
    column->addWidget(Header(QStringLiteral("Список слоев"), m_listBoxLayerList));
    // The list takes the panel's spare height; the headers and buttons keep their natural size.
    column->addWidget(m_listBoxLayerList, 1);
    column->addWidget(Header(QStringLiteral("Поворот слоя"), m_btnRotateL));
    column->addLayout(turns);
    column->addWidget(m_btnDeleteLayer);
    return panel;
}

QWidget* TFormEditWTinside::BuildTextPage() {
    m_btnAddText = Button(QStringLiteral("Добавить текст"), QStringLiteral("BtnAddText"));
    // Starts disabled because the field starts empty; the textChanged connection below keeps it in
    // step with the field.
    m_btnAddText->setEnabled(false);
    m_editText = new QLineEdit;
    m_editText->setObjectName(QStringLiteral("EditText"));
    m_editText->setPlaceholderText(QStringLiteral("Введите текст"));
    m_editText->setAccessibleName(QStringLiteral("Текст слоя"));
    m_fontComboBox = new QFontComboBox;
    m_fontComboBox->setObjectName(QStringLiteral("FontComboBox"));
    m_fontComboBox->setAccessibleName(QStringLiteral("Шрифт"));
    // Arial at TextLayerPixelSize styles the box and preselects the family; TextLayerFont later
    // takes only the family from it.
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(TextLayerPixelSize);
    m_fontComboBox->setFont(arial);
    m_fontComboBox->setCurrentFont(arial);
    m_colorBg = new TEditorColorSwatch;
    m_colorBg->setObjectName(QStringLiteral("ColorBg"));
    m_colorBg->setAccessibleName(QStringLiteral("Цвет текста"));
    m_colorBg->setToolTip(QStringLiteral("Цвет текста"));
    // The swatch starts with m_textColor, white, and ColorBgClick keeps the two in step.
    m_colorBg->SetColor(m_textColor);

    connect(m_editText, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_btnAddText->setEnabled(!text.isEmpty()); });
    // Enter adds the text just as the button does, even while the button is disabled. With an
    // empty field the handler ends silently, because it reports a failure only when there was
    // text.
    connect(m_editText, &QLineEdit::returnPressed, this, &TFormEditWTinside::BtnAddTextClick);
    connect(m_btnAddText, &QPushButton::clicked, this, &TFormEditWTinside::BtnAddTextClick);
    connect(m_colorBg, &TEditorColorSwatch::clicked, this, &TFormEditWTinside::ColorBgClick);

    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(m_fontComboBox, 1);
    fontRow->addWidget(m_colorBg);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addWidget(m_btnAddText);
    column->addWidget(m_editText);
    column->addLayout(fontRow);
    column->addStretch();
    return page;
}

QWidget* TFormEditWTinside::BuildPicturePage() {
    m_btnOpenImage = Button(QStringLiteral("Добавить изображение"), QStringLiteral("BtnOpenImage"));
    connect(m_btnOpenImage, &QPushButton::clicked, this, &TFormEditWTinside::BtnOpenImageClick);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addWidget(m_btnOpenImage);
    column->addStretch();
    return page;
}

void TFormEditWTinside::BuildPopupMenu() {
    m_popupMenu1 = new QMenu(this);
    m_popupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    struct TItem {
        const char* name;
        QString caption;
        int tag;
    };
    // Each restack item carries its Restack tag in the action's data, so one handler can serve all
    // four by reading the tag back from the sender.
    const TItem items[] = {
        {"MenuPopUpLayerSetFront", QStringLiteral("Самый верхний"), RestackFront},
        {"MenuPopUpLayerSetUp", QStringLiteral("На один уровень выше"), RestackUp},
        {"MenuPopUpLayerSetDown", QStringLiteral("На один уровень ниже"), RestackDown},
        {"MenuPopUpLayerSetBottom", QStringLiteral("Самый нижний"), RestackBottom},
    };
    for (const TItem& item : items) {
        QAction* action = m_popupMenu1->addAction(item.caption);
        action->setObjectName(QString::fromLatin1(item.name));
        action->setData(item.tag);
        connect(action, &QAction::triggered, this, &TFormEditWTinside::MenuPopUpLayerSetFrontClick);
    }
    m_popupMenu1->addSeparator();
    QAction* remove = m_popupMenu1->addAction(QStringLiteral("Удалить слой"));
    remove->setObjectName(QStringLiteral("MenuPopUpLayerDelete"));
    connect(remove, &QAction::triggered, this, &TFormEditWTinside::DeleteSelectedLayer);
    // Before each showing, the items are enabled only when a layer is selected.
    connect(m_popupMenu1, &QMenu::aboutToShow, this, &TFormEditWTinside::PopupMenu1Popup);
}

void TFormEditWTinside::BuildShortcuts() {
    QUndoStack& undo = m_document.UndoStack();
    // Undo and redo actions come from the document's undo stack, which keeps their enabled state
    // and text in step with what can be undone or redone.
    QAction* undoAction = undo.createUndoAction(this, QStringLiteral("Отменить"));
    undoAction->setObjectName(QStringLiteral("ActionUndo"));
    undoAction->setShortcuts(QKeySequence::Undo);
    QAction* redoAction = undo.createRedoAction(this, QStringLiteral("Повторить"));
    redoAction->setObjectName(QStringLiteral("ActionRedo"));
    // Redo answers both Ctrl+Y and the platform's standard redo keys.
    redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence::Redo});
    // Added to the dialog itself so that the undo and redo shortcuts work wherever focus is in the
    // window.
    addAction(undoAction);
    addAction(redoAction);
    // Delete on the canvas or the list asks to delete the selected layer.
    auto* remove = new QAction(this);
    remove->setShortcut(QKeySequence::Delete);
    // WidgetShortcut makes Delete act only while the view or the list has focus, so Delete in the
    // text field still edits the text.
    remove->setShortcutContext(Qt::WidgetShortcut);
    connect(remove, &QAction::triggered, this, &TFormEditWTinside::DeleteSelectedLayer);
    // The same action is shared by both widgets, so both have one handler and one shortcut.
    m_imgView->addAction(remove);
    m_listBoxLayerList->addAction(remove);
}

// The document also clears the undo history, so the new canvas starts with nothing to undo.
bool TFormEditWTinside::CreateNewImage(int width, int height, TColor32 fill) {
    return m_document.CreateNewImage(width, height, fill);
}

QFont TFormEditWTinside::TextLayerFont() const {
    // A fresh font from the family alone, so the size is always TextLayerPixelSize whatever other
    // attributes the box's current font carries.
    QFont font(m_fontComboBox->currentFont().family());
    font.setPixelSize(TextLayerPixelSize);
    return font;
}

// Renders the field's text in the chosen family and m_textColor into a picture, then adds it as a
// Text layer centred on the part of the canvas the view shows.
void TFormEditWTinside::BtnAddTextClick() {
    const QImage picture =
        TLayerPictures::RenderText(m_editText->text(), TextLayerFont(), m_textColor);
    // A null picture means nothing could be rendered; an empty field is not worth a message.
    if (picture.isNull()) {
        if (!m_editText->text().isEmpty() && m_prompts.ShowMessage)
            m_prompts.ShowMessage(this, KelvoConsts::ProductName,
                                  QStringLiteral("Не удалось создать текстовый слой"));
        return;
    }
    // The document pushes an undoable add command; the list updates through entriesChanged. The
    // field keeps its text, so the same text can be added again.
    m_document.AddLayer(TLayerKind::Text, picture, m_imgView->VisibleCentre());
}

void TFormEditWTinside::BtnOpenImageClick() {
    const QString path = m_prompts.OpenPicture ? m_prompts.OpenPicture(this) : QString();
    // An empty path means the prompt was cancelled or there is no prompt, and nothing is added.
    if (path.isEmpty()) return;
    QString error;
    // On failure, LoadPicture returns a null picture and fills error with the text shown below.
    const QImage picture = TLayerPictures::LoadPicture(path, error);
    if (picture.isNull()) {
        if (m_prompts.ShowMessage) m_prompts.ShowMessage(this, KelvoConsts::ProductName, error);
        return;
    }
    m_document.AddLayer(TLayerKind::Picture, picture, m_imgView->VisibleCentre());
}

// Only a colour actually picked changes m_textColor; cancelling the picker leaves it as it was.
// The new colour affects only text layers added afterwards.
void TFormEditWTinside::ColorBgClick() {
    if (!m_prompts.PickColor) return;
    if (const auto color = m_prompts.PickColor(this, m_textColor)) {
        m_textColor = *color;
        m_colorBg->SetColor(m_textColor);
    }
}

void TFormEditWTinside::ListBoxLayerListClick(int row) {
    // Set while EntriesChanged or SelectionChanged moves the current row, so those changes do not
    // rewrite the stack's selection.
    if (m_syncingList) return;
    m_document.Stack().SetSelection(m_document.Stack().LayerAtEntry(row));
}

// Rebuilds the whole list in entry order, each item showing its layer's EntryText, and then
// re-highlights the selection.
void TFormEditWTinside::EntriesChanged() {
    const TLayerStack& stack = m_document.Stack();
    // clear and addItem move the current row and emit currentRowChanged; the flag stops
    // ListBoxLayerListClick from acting on those rows.
    m_syncingList = true;
    m_listBoxLayerList->clear();
    for (int id : stack.Entries()) m_listBoxLayerList->addItem(stack.Layer(id)->EntryText);
    m_syncingList = false;
    // The rebuilt list has no highlight yet, so the stack's selection is shown again.
    SelectionChanged();
}

void TFormEditWTinside::SelectionChanged() {
    // The list follows the canvas: the selected layer's own entry, or none.
    const TLayerStack& stack = m_document.Stack();
    const int row = stack.EntryRowOf(stack.Selection());
    m_syncingList = true;
    m_listBoxLayerList->setCurrentRow(row);
    // With no entry for the selection, any highlighted item is cleared too, so DeleteSelectedLayer
    // then finds nothing chosen.
    if (row < 0) m_listBoxLayerList->clearSelection();
    m_syncingList = false;
}

void TFormEditWTinside::PopupMenu1Popup() {
    const bool selected = Selection() != TLayerStack::NoLayer;
    // Covers the delete item as well as the four restack items.
    for (QAction* action : m_popupMenu1->actions())
        if (!action->isSeparator()) action->setEnabled(selected);
}

// Serves all four restack items: the sender's data holds the tag set in BuildPopupMenu. The
// document pushes nothing when the layer is already at the target position.
void TFormEditWTinside::MenuPopUpLayerSetFrontClick() {
    if (const auto* action = qobject_cast<QAction*>(sender()))
        m_document.Restack(action->data().toInt());
}

void TFormEditWTinside::BtnRotateLClick() {
    // With no selected layer, QuarterTurn returns false and pushes nothing; the result is not used
    // here.
    m_document.QuarterTurn();
}

void TFormEditWTinside::DeleteSelectedLayer() {
    const TLayerStack& stack = m_document.Stack();
    // The layer comes from the list's highlighted entry, not directly from the stack's selection;
    // SelectionChanged keeps the two in step.
    const QList<QListWidgetItem*> chosen = m_listBoxLayerList->selectedItems();
    if (chosen.isEmpty()) {
        // The first press only highlights row 0, which through ListBoxLayerListClick also selects
        // its layer; a second press asks to delete it.
        if (m_listBoxLayerList->count() > 0) m_listBoxLayerList->setCurrentRow(0);
        return;
    }
    // Without a confirm prompt, or when the user declines, nothing is deleted.
    if (!m_prompts.ConfirmDelete || !m_prompts.ConfirmDelete(this)) return;
    m_document.DeleteLayer(stack.LayerAtEntry(m_listBoxLayerList->row(chosen.constFirst())));
}

void TFormEditWTinside::BtnSaveClick() {
    QString path = m_prompts.SaveFileName ? m_prompts.SaveFileName(this) : QString();
    if (!path.isEmpty()) {
        // A name without a suffix gets .png, so "mark" becomes "mark.png"; a name with any suffix,
        // such as "mark.jpg", is kept as it is.
        if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".png");
        // Flattens all layers onto the canvas into one image and converts it into the bitmap type
        // the saver takes.
        const TBitmap32 merged = Bitmap32FromQImage(m_document.Stack().RenderMerged());
        // A failed save closes the window all the same, without a word.
        SaveBitmap32ToFile(&merged, path, -1);
    }
    accept();
}
