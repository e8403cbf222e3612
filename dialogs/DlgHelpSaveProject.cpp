/*
 * Builds the reminder shown before a project is saved: saving stores only the paths of the added
 * images, so moved or deleted images are lost to the project. NeedsShowing decides whether the
 * reminder appears, from the project's path and the HelpSaveProjHide setting. The Ok button writes
 * the checkbox state to that setting and closes the dialog, while closing it any other way writes
 * nothing.
 */
#include "DlgHelpSaveProject.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "OtherFunc.h"

TFormHelpSaveProject::TFormHelpSaveProject(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FormHelpSaveProject"));
    setWindowTitle(QStringLiteral("Сохранение проекта - помощь"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));

    auto* text = new QLabel(
        QStringLiteral("Сохранение проекта - сохранение списка добавленных файлов, в проект.\n"
                       "При этом сохраняются только пути к этим файлам, и если Вы удалите или "
                       "переместите файлы изображений, в проекте они будут недоступны."),
        this);
    text->setObjectName(QStringLiteral("LabelText"));
    text->setWordWrap(true);
    text->setMinimumWidth(360);

    m_checkBoxNoAgain = new QCheckBox(QStringLiteral("Больше не напоминать"), this);
    m_checkBoxNoAgain->setObjectName(QStringLiteral("CheckBoxNoAgain"));
    m_btnOk = new QPushButton(QStringLiteral("Хорошо"), this);
    m_btnOk->setObjectName(QStringLiteral("BtnOk"));
    m_btnOk->setDefault(true);
    connect(m_btnOk, &QPushButton::clicked, this, &TFormHelpSaveProject::BtnOkClick);

    auto* content = new QHBoxLayout;
    content->addWidget(picture);
    content->addWidget(text, 1);
    auto* foot = new QHBoxLayout;
    foot->addWidget(m_checkBoxNoAgain);
    foot->addStretch();
    foot->addWidget(m_btnOk);
    auto* layout = new QVBoxLayout(this);
    // SetFixedSize makes the dialog exactly as large as the layout needs and keeps the user from
    // resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(content);
    layout->addLayout(foot);

    setTabOrder(m_checkBoxNoAgain, m_btnOk);
    m_btnOk->setFocus();
}

bool TFormHelpSaveProject::NeedsShowing(const QString& openedProject) {
    // A project counts as existing only if the path is non-empty and names a file. An empty path,
    // meaning an unsaved project, or a path whose file is gone both lead to showing the reminder,
    // unless it has been hidden.
    const bool exists = !openedProject.isEmpty() && QFileInfo(openedProject).isFile();
    return !exists && !RegReadBool(SettingNames::HelpSaveProjHide);
}

void TFormHelpSaveProject::BtnOkClick() {
    // The checkbox state is written on every Ok, so Ok with the box cleared writes false and
    // switches the reminder back on.
    RegWriteBool(SettingNames::HelpSaveProjHide, m_checkBoxNoAgain->isChecked());
    accept();
}
