#include "DlgProgress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "TWindowPlacement.h"

TProgressForm::TProgressForm(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("ProgressForm"));
    setWindowTitle(QStringLiteral("Загрузка..."));
    setModal(false);

    m_label = new QLabel(QStringLiteral("Пожалуйста, подождите..."), this);
    m_label->setObjectName(QStringLiteral("sLabelFX1"));
    QFont labelFont = m_label->font();
    labelFont.setPixelSize(16);
    m_label->setFont(labelFont);

    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar"));
    m_progressBar->setFixedHeight(33);
    m_progressBar->setTextVisible(false);
    m_progressBar->setAccessibleName(QStringLiteral("Ход выполнения"));
    m_label->setBuddy(m_progressBar);

    m_cancelBtn = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    QFont boldFont = m_cancelBtn->font();
    boldFont.setBold(true);
    m_cancelBtn->setFont(boldFont);
    m_cancelBtn->setFixedSize(113, 33);
    m_cancelBtn->setDefault(true);
    m_cancelBtn->setEnabled(false);
    connect(m_cancelBtn, &QPushButton::clicked, this, &TProgressForm::CancelBtnClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancelBtn);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 7);
    layout->setSpacing(0);
    layout->addWidget(m_label);
    layout->addSpacing(7);
    layout->addWidget(m_progressBar);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    layout->addStretch();

    setFixedSize(kClientWidth, kHeightWithStop);
}

void TProgressForm::SetSettingsDlg(QWidget* parentForm, bool showStopButton) {
    m_stop = false;
    if (parentForm) m_parentForm = parentForm;
    m_cancelBtn->setEnabled(showStopButton);
    m_cancelBtn->setVisible(showStopButton);
    setFixedSize(kClientWidth, showStopButton ? kHeightWithStop : kHeightWithoutStop);
    m_progressBar->setValue(0);
}

void TProgressForm::SetPosition(int position) {
    m_progressBar->setValue(position);
}

void TProgressForm::ProcessMessages() {
    QCoreApplication::processEvents();
}

void TProgressForm::CancelBtnClick() {
    // The user can cancel only once per use; SetSettingsDlg enables the button again.
    m_cancelBtn->setEnabled(false);
    m_stop = true;
    emit Cancelled();
}

bool TProgressForm::event(QEvent* e) {
    // Activated again (say after the user switched to another program and back): keep the
    // owner disabled. The stop flag is cleared only when the window is shown, so a cancel
    // pressed before the switch is not lost.
    if (e->type() == QEvent::WindowActivate && isVisible()) FormActivate();
    return QDialog::event(e);
}

void TProgressForm::showEvent(QShowEvent* e) {
    m_stop = false;
    FormActivate();
    CentreOn(this, m_parentForm ? m_parentForm.data() : parentWidget());
    QDialog::showEvent(e);
}

void TProgressForm::hideEvent(QHideEvent* e) {
    FormHide();
    QDialog::hideEvent(e);
}

void TProgressForm::FormActivate() {
    if (!m_parentForm || m_parentForm == this) return;
    m_parentForm->setEnabled(false);
    // Disabling the owner disables its child windows too; this one must stay usable.
    setEnabled(true);
}

void TProgressForm::FormHide() {
    if (m_parentForm) m_parentForm->setEnabled(true);
}

void TProgressForm::FormCloseQuery() {
    if (m_cancelBtn->isEnabled()) m_cancelBtn->click();
}

void TProgressForm::closeEvent(QCloseEvent* e) {
    // Closing would be allowed only while "Отмена" is still enabled, which after pressing it
    // it never is: the window does not close on a user's request.
    FormCloseQuery();
    e->ignore();
}

void TProgressForm::reject() {
    // Esc presses the cancel button; the window stays until its caller hides it.
    FormCloseQuery();
}
