/*
 * Builds the settings dialog from a header, a program group, a conversion group and a button row,
 * then fills the controls from the settings store. The toggled handlers keep dependent controls in
 * step: the format list is usable only while conversion is chosen, and the new-size panel and the
 * proportion box follow "Изменить размер изображения". The handlers are connected before
 * FormCreate runs, so each stored value that changes a control fires them and the dialog opens
 * consistent. "Сохранить" passes a TOutputSettings to WriteOutputSettings, writes the three
 * program flags and accepts; "Отмена" and Esc write nothing.
 */
#include "DlgSetting.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "OtherFunc.h"
#include "TJobSetup.h"
#include "TOutputSettingsStore.h"

namespace {

// Starting text of both size edits; FormCreate replaces it only when resizing is stored as on.
const QString& DesignSide() {
    static const QString side = QStringLiteral("1000");
    return side;
}

QCheckBox* MakeCheckBox(const QString& caption, const QString& name, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

}  // namespace

TFormSettings::TFormSettings(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FormSettings"));
    setWindowTitle(QStringLiteral("Основные настройки"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* layout = new QVBoxLayout(this);
    // SetFixedSize makes the dialog follow its layout's size hint, so it grows and shrinks as the
    // new-size panel is shown and hidden, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(MakeHeader());
    layout->addWidget(MakeProgramGroup());
    layout->addWidget(MakeConversionGroup());
    layout->addWidget(MakeButtons());

    // FormCreate runs last because it needs every control built and every toggled connection made.
    FormCreate();
}

QWidget* TFormSettings::MakeHeader() {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("PanelHeader"));
    auto* picture = new QLabel(header);
    picture->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    auto* caption = new QLabel(QStringLiteral("     Настройки программы"), header);
    caption->setObjectName(QStringLiteral("LabelHeader"));
    QFont font = caption->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    caption->setFont(font);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(4, 4, 4, 4);
    row->addWidget(picture);
    row->addWidget(caption, 1);
    return header;
}

QWidget* TFormSettings::MakeProgramGroup() {
    auto* group = new QGroupBox(QStringLiteral("Настройки программы:"), this);
    group->setObjectName(QStringLiteral("GroupBoxProgram"));
    m_checkBoxShowAnswer = MakeCheckBox(QStringLiteral("Показывать советы при старте программы"),
                                        QStringLiteral("CheckBoxShowAnswer"), group);
    // FormCreate always overwrites this starting check from the store.
    m_checkBoxShowAnswer->setChecked(true);
    m_checkBoxTrayHide = MakeCheckBox(QStringLiteral("Скрывать программу в трей"),
                                      QStringLiteral("CheckBoxTrayHide"), group);
    m_checkBoxAutoSave = MakeCheckBox(QStringLiteral("Делать резервную копию проекта"),
                                      QStringLiteral("CheckBoxAutoSave"), group);
    auto* column = new QVBoxLayout(group);
    column->addWidget(m_checkBoxShowAnswer);
    column->addWidget(m_checkBoxTrayHide);
    column->addWidget(m_checkBoxAutoSave);
    return group;
}

QWidget* TFormSettings::MakeConversionGroup() {
    auto* group = new QGroupBox(QStringLiteral("Сжатие и конвертация"), this);
    group->setObjectName(QStringLiteral("GroupBoxConversion"));

    m_radioButtonFormatUser =
        new QRadioButton(QStringLiteral("Оставить файлы в исходном формате"), group);
    m_radioButtonFormatUser->setObjectName(QStringLiteral("RadioButtonFormatUser"));
    m_radioButtonFormatMy =
        new QRadioButton(QStringLiteral("Конвертировать файлы в указанный формат"), group);
    m_radioButtonFormatMy->setObjectName(QStringLiteral("RadioButtonFormatMy"));
    // One group keeps exactly one option chosen, as the handlers would.
    m_formatGroup = new QButtonGroup(this);
    m_formatGroup->addButton(m_radioButtonFormatUser);
    m_formatGroup->addButton(m_radioButtonFormatMy);
    // This check comes before the toggled handlers are connected, so no handler runs; the list's
    // disabled state below is set by hand to match.
    m_radioButtonFormatUser->setChecked(true);

    m_comboBoxFormatMy = new QComboBox(group);
    m_comboBoxFormatMy->setObjectName(QStringLiteral("ComboBoxFormatMy"));
    m_comboBoxFormatMy->addItems(TJobTables::ConversionFormats);
    // FallbackFormat is the list's starting item, the same name OutputSettings saves when no item
    // is selected.
    m_comboBoxFormatMy->setCurrentText(FallbackFormat());
    m_comboBoxFormatMy->setEnabled(false);
    m_comboBoxFormatMy->setAccessibleName(QStringLiteral("Формат файлов"));

    m_checkBoxNewSize = MakeCheckBox(QStringLiteral("Изменить размер изображения"),
                                     QStringLiteral("CheckBoxNewSize"), group);
    m_checkBoxSaveProportion = MakeCheckBox(QStringLiteral("Сохранять пропорции при сохранении"),
                                            QStringLiteral("CheckBoxSaveProportion"), group);
    // Proportions start kept but locked; the box becomes usable when resizing is switched on, and
    // FormCreate reads its stored choice only in that case.
    m_checkBoxSaveProportion->setChecked(true);
    m_checkBoxSaveProportion->setEnabled(false);
    m_checkBoxKeepJpeg =
        MakeCheckBox(QStringLiteral("Не пережимать JPEG: изменять только область знака"),
                     QStringLiteral("CheckBoxKeepJpeg"), group);
    m_checkBoxKeepJpeg->setAccessibleName(QStringLiteral("Не пережимать JPEG"));
    m_checkBoxKeepJpeg->setAccessibleDescription(
        QStringLiteral("Фото JPEG без изменения размера: заново сжимается только область знака"));

    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(m_radioButtonFormatMy);
    formatRow->addWidget(m_comboBoxFormatMy);
    formatRow->addStretch();

    auto* column = new QVBoxLayout(group);
    column->addWidget(m_radioButtonFormatUser);
    column->addLayout(formatRow);
    column->addWidget(m_checkBoxNewSize);
    column->addWidget(MakeNewSizePanel());
    column->addWidget(m_checkBoxSaveProportion);
    column->addWidget(m_checkBoxKeepJpeg);

    connect(m_radioButtonFormatMy, &QRadioButton::toggled, this,
            &TFormSettings::RadioButtonFormatMyClick);
    connect(m_radioButtonFormatUser, &QRadioButton::toggled, this,
            &TFormSettings::RadioButtonFormatUserClick);
    connect(m_checkBoxNewSize, &QCheckBox::toggled, this, &TFormSettings::CheckBoxNewSizeClick);
    connect(m_checkBoxSaveProportion, &QCheckBox::toggled, this,
            &TFormSettings::CheckBoxNewSizeClick);
    return group;
}

QWidget* TFormSettings::MakeNewSizePanel() {
    m_panelNewSize = new QWidget(this);
    m_panelNewSize->setObjectName(QStringLiteral("PanelNewSize"));
    m_editW = new QLineEdit(DesignSide(), m_panelNewSize);
    m_editW->setObjectName(QStringLiteral("EditW"));
    m_editH = new QLineEdit(DesignSide(), m_panelNewSize);
    m_editH->setObjectName(QStringLiteral("EditH"));
    // Fixed widths, so that showing the panel does not widen the dialog.
    m_editW->setFixedWidth(80);
    m_editH->setFixedWidth(80);
    auto* title = new QLabel(QStringLiteral("Новый размер изображений"), m_panelNewSize);
    auto* widthLabel = new QLabel(QStringLiteral("По ширине:"), m_panelNewSize);
    widthLabel->setBuddy(m_editW);
    auto* heightLabel = new QLabel(QStringLiteral("По высоте:"), m_panelNewSize);
    heightLabel->setBuddy(m_editH);

    auto* grid = new QGridLayout(m_panelNewSize);
    grid->setContentsMargins(20, 0, 0, 0);
    grid->addWidget(title, 0, 0, 1, 4);
    grid->addWidget(widthLabel, 1, 0);
    grid->addWidget(m_editW, 1, 1);
    grid->addWidget(heightLabel, 1, 2);
    grid->addWidget(m_editH, 1, 3);
    // The empty fifth column takes the spare width, keeping the labels and edits packed at the
    // left; the 20-pixel left margin indents the panel under its check box.
    grid->setColumnStretch(4, 1);
    m_panelNewSize->setVisible(false);
    return m_panelNewSize;
}

QWidget* TFormSettings::MakeButtons() {
    auto* box = new QDialogButtonBox(this);
    // The box's accepted and rejected signals stay unconnected; the clicked handlers alone save
    // and close, so saving happens only through BtnOkClick.
    m_btnOk = box->addButton(QStringLiteral("Сохранить"), QDialogButtonBox::AcceptRole);
    m_btnOk->setObjectName(QStringLiteral("BtnOk"));
    m_btnOk->setDefault(true);
    m_btnCancel = box->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    m_btnCancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(m_btnOk, &QPushButton::clicked, this, &TFormSettings::BtnOkClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &TFormSettings::BtnCancelClick);
    return box;
}

void TFormSettings::FormCreate() {
    m_checkBoxShowAnswer->setChecked(RegReadBool(SettingNames::ShowHelpStart));
    m_checkBoxTrayHide->setChecked(RegReadBool(SettingNames::HideTray));
    m_checkBoxAutoSave->setChecked(RegReadBool(SettingNames::SaveBackUp));

    if (RegReadBool(SettingNames::NeedNewFormat)) {
        // Checking the conversion radio here fires RadioButtonFormatMyClick, which enables the
        // list.
        m_radioButtonFormatMy->setChecked(true);
        const QString format = RegReadString(SettingNames::NewFormat);
        // MatchFixedString ignores case; a stored name matching no item gives -1 and leaves the
        // list with no selection, which OutputSettings replaces with FallbackFormat.
        m_comboBoxFormatMy->setCurrentIndex(
            m_comboBoxFormatMy->findText(format, Qt::MatchFixedString));
    } else {
        // Already checked since construction, so no toggled signal fires and the list stays
        // disabled.
        m_radioButtonFormatUser->setChecked(true);
    }

    m_checkBoxNewSize->setChecked(RegReadBool(SettingNames::NeedNewSize));
    // When resizing is stored as off, the edits keep "1000" and the proportion box stays checked
    // and disabled. When it is on, the check above has already fired CheckBoxNewSizeClick, which
    // shows the panel.
    if (m_checkBoxNewSize->isChecked()) {
        m_editW->setText(RegReadString(SettingNames::ResizeIMG_W));
        m_editH->setText(RegReadString(SettingNames::ResizeIMG_H));
        m_checkBoxSaveProportion->setChecked(RegReadBool(SettingNames::NeedNewProportional));
    }
    m_checkBoxKeepJpeg->setChecked(RegReadBool(SettingNames::KeepJpegQuality));
}

void TFormSettings::RadioButtonFormatMyClick() {
    // toggled fires both for the button being checked and for the one being unchecked; only the
    // checked one acts.
    if (!m_radioButtonFormatMy->isChecked()) return;
    m_comboBoxFormatMy->setEnabled(true);
    m_radioButtonFormatUser->setChecked(false);
}

void TFormSettings::RadioButtonFormatUserClick() {
    if (!m_radioButtonFormatUser->isChecked()) return;
    m_comboBoxFormatMy->setEnabled(false);
    m_radioButtonFormatMy->setChecked(false);
}

void TFormSettings::CheckBoxNewSizeClick() {
    // Connected to both the new-size and the proportion box, it recomputes everything from the
    // new-size box alone.
    const bool resize = m_checkBoxNewSize->isChecked();
    m_panelNewSize->setVisible(resize);
    m_checkBoxSaveProportion->setEnabled(resize);
}

TOutputSettings TFormSettings::OutputSettings() const {
    TOutputSettings output;
    output.NeedNewFormat = m_radioButtonFormatMy->isChecked();
    // A stored format that matched no item leaves the list without a selection; saving then
    // stores the list's starting format rather than an empty name.
    output.NewFormat = m_comboBoxFormatMy->currentIndex() < 0 ? FallbackFormat()
                                                              : m_comboBoxFormatMy->currentText();
    output.NeedNewSize = m_checkBoxNewSize->isChecked();
    // Width and height go out as the edits' text, whether or not resizing is on.
    output.ResizeW = m_editW->text();
    output.ResizeH = m_editH->text();
    output.NeedNewProportional = m_checkBoxSaveProportion->isChecked();
    output.KeepJpegQuality = m_checkBoxKeepJpeg->isChecked();
    return output;
}

void TFormSettings::BtnOkClick() {
    // Only the values of the features switched on are written; the others keep what the
    // store holds.
    WriteOutputSettings(OutputSettings());
    // The modal warning appears after the conversion values are stored and before the program
    // flags are; closing it lets the save go on.
    if (m_checkBoxTrayHide->isChecked())
        QMessageBox::warning(
            this, windowTitle(),
            QStringLiteral("Для сворачивания в трей, либо отмены эффекта необходим перезапуск"));
    RegWriteBool(SettingNames::ShowHelpStart, m_checkBoxShowAnswer->isChecked());
    RegWriteBool(SettingNames::HideTray, m_checkBoxTrayHide->isChecked());
    RegWriteBool(SettingNames::SaveBackUp, m_checkBoxAutoSave->isChecked());
    // accept runs only after every write, so the caller sees Accepted once all values are stored.
    accept();
}

void TFormSettings::BtnCancelClick() {
    reject();
}
