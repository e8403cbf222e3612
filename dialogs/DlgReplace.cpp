/*
 * Builds the file-name conflict question and turns the button pressed, together with "Применить
 * для всех", into one of six result codes that Answer maps to a TOverwriteAnswer. Each button goes
 * through EndWith, which clears the frame-close mark and ends the dialog. Esc is routed to
 * "Пропустить" in keyPressEvent, while reject ends with the skip code but marks the answer as
 * Closed. TReplaceQuestion::Ask builds one dialog on the stack per conflict, centres it, runs it
 * modally and reads Answer after exec returns.
 */
#include "DlgReplace.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "TWindowPlacement.h"

namespace {

QPushButton* MakeButton(const QString& caption, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFixedHeight(37);
    // Enter presses the button that has the focus, never a hidden default.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TFormReplace::TFormReplace(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormReplace"));
    setWindowTitle(QStringLiteral("Совпадение имен файлов..."));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setFixedWidth(78);
    image->setAlignment(Qt::AlignCenter);
    // The style's question icon, drawn at 48 by 48 pixels, is centred in a 78-pixel column left of
    // the message.
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(48, 48));

    m_messageLabel = new QLabel(
        QStringLiteral("Обнаружено совпадение имен файлов.\nЧто вы хотите сделать?"), this);
    m_messageLabel->setObjectName(QStringLiteral("MessageLabel"));
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont messageFont = m_messageLabel->font();
    messageFont.setPixelSize(13);
    messageFont.setBold(true);
    m_messageLabel->setFont(messageFont);

    m_checkBoxAll = new QCheckBox(QStringLiteral("Применить для всех"), this);
    m_checkBoxAll->setObjectName(QStringLiteral("CheckBoxAll"));
    QFont boldFont = m_checkBoxAll->font();
    boldFont.setBold(true);
    m_checkBoxAll->setFont(boldFont);

    auto* message = new QVBoxLayout;
    message->setContentsMargins(15, 6, 8, 4);
    message->addWidget(m_messageLabel, 1);
    message->addWidget(m_checkBoxAll);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(image);
    top->addLayout(message, 1);

    m_supportButton = MakeButton(QStringLiteral("Заменить"), QStringLiteral("SupportButton"), this);
    m_supportButton->setFixedWidth(115);
    m_renameButton = MakeButton(QStringLiteral("Переименовать"), QStringLiteral("sBitBtn1"), this);
    m_closeButton = MakeButton(QStringLiteral("Пропустить"), QStringLiteral("CloseButton"), this);
    m_closeButton->setFixedWidth(115);
    connect(m_supportButton, &QPushButton::clicked, this, &TFormReplace::SupportButtonClick);
    connect(m_renameButton, &QPushButton::clicked, this, &TFormReplace::sBitBtn1Click);
    connect(m_closeButton, &QPushButton::clicked, this, &TFormReplace::CloseButtonClick);

    auto* buttonPanel = new QWidget(this);
    buttonPanel->setObjectName(QStringLiteral("sPanel1"));
    buttonPanel->setFixedHeight(43);
    auto* buttons = new QHBoxLayout(buttonPanel);
    buttons->setContentsMargins(3, 3, 3, 3);
    buttons->addWidget(m_supportButton);
    // Only the rename button stretches; the other two keep 115 pixels, so the middle one takes
    // what is left of the width.
    buttons->addWidget(m_renameButton, 1);
    buttons->addWidget(m_closeButton);
    buttonPanel->setLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top, 1);
    layout->addWidget(buttonPanel);

    setTabOrder(m_checkBoxAll, m_supportButton);
    setTabOrder(m_supportButton, m_renameButton);
    setTabOrder(m_renameButton, m_closeButton);
    // The check box starts with the focus, so no answer button is focused when the question
    // appears.
    m_checkBoxAll->setFocus();
    setFixedSize(401, 136);
}

// With the box checked the "all" code wins: "Переименовать" ends with RenameAllCode (9) when
// checked and RenameThisCode (7) when not. Clearing the mark is what lets Answer trust result().
void TFormReplace::EndWith(TResultCode thisPhoto, TResultCode all) {
    m_closedByFrame = false;
    done(m_checkBoxAll->isChecked() ? all : thisPhoto);
}

void TFormReplace::SupportButtonClick() {
    EndWith(ReplaceThisCode, ReplaceAllCode);
}

void TFormReplace::sBitBtn1Click() {
    EndWith(RenameThisCode, RenameAllCode);
}

void TFormReplace::CloseButtonClick() {
    EndWith(SkipThisCode, SkipAllCode);
}

void TFormReplace::keyPressEvent(QKeyEvent* e) {
    // Esc is "Пропустить", so it honours "Применить для всех"; a close through the window
    // frame does not.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        m_closeButton->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Esc never gets here, since keyPressEvent takes it first. The result is SkipThisCode, but the
// mark makes Answer report Closed, so the caller can tell this from a real skip.
void TFormReplace::reject() {
    m_closedByFrame = true;
    done(SkipThisCode);
}

void TFormReplace::SetExistingPath(const QString& path) {
    m_messageLabel->setToolTip(path);
    setAccessibleDescription(path);
}

TOverwriteAnswer TFormReplace::Answer() const {
    // The mark is tested before the code because reject leaves SkipThisCode as the result. Any
    // result outside the six codes, such as the 0 a dialog holds before it ends, also reads as
    // Closed.
    if (m_closedByFrame) return TOverwriteAnswer::Closed;
    switch (result()) {
        case ReplaceThisCode:
            return TOverwriteAnswer::ReplaceThis;
        case ReplaceAllCode:
            return TOverwriteAnswer::ReplaceAll;
        case RenameThisCode:
            return TOverwriteAnswer::RenameThis;
        case RenameAllCode:
            return TOverwriteAnswer::RenameAll;
        case SkipThisCode:
            return TOverwriteAnswer::SkipThis;
        case SkipAllCode:
            return TOverwriteAnswer::SkipAll;
        default:
            return TOverwriteAnswer::Closed;
    }
}

TOverwriteAnswer TReplaceQuestion::Ask(const QString& existingPath) {
    // Made without an owner: the owner may be disabled by the progress window during a run.
    TFormReplace dialog;
    dialog.SetExistingPath(existingPath);
    // Sizing comes before centring because CentreOn centres the window's current size.
    dialog.adjustSize();
    CentreOn(&dialog, m_centreOn);
    dialog.exec();
    return dialog.Answer();
}
