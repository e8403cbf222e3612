#pragma once

#include <QDialog>

#include "TJobSetup.h"

struct TOutputSettings;

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// "Основные настройки": the per-user settings of the program. Filled from the settings store
// when it is made and written back only by "Сохранить"; nobody is told, since every reader
// fetches the values when it needs them. A fresh dialog is made for every use; it is centred on
// its owner when shown.
class TFormSettings : public QDialog {
    Q_OBJECT

public:
    explicit TFormSettings(QWidget* owner = nullptr);

    // The format saved when conversion is chosen but the list has no selection (the stored
    // format matched none of its items).
    static QString FallbackFormat() { return TJobTables::DefaultConversionFormat; }

    QCheckBox* CheckBoxShowAnswer() const { return m_checkBoxShowAnswer; }
    QCheckBox* CheckBoxTrayHide() const { return m_checkBoxTrayHide; }
    QCheckBox* CheckBoxAutoSave() const { return m_checkBoxAutoSave; }
    QRadioButton* RadioButtonFormatUser() const { return m_radioButtonFormatUser; }
    QRadioButton* RadioButtonFormatMy() const { return m_radioButtonFormatMy; }
    QComboBox* ComboBoxFormatMy() const { return m_comboBoxFormatMy; }
    QCheckBox* CheckBoxNewSize() const { return m_checkBoxNewSize; }
    QWidget* PanelNewSize() const { return m_panelNewSize; }
    QLineEdit* EditW() const { return m_editW; }
    QLineEdit* EditH() const { return m_editH; }
    QCheckBox* CheckBoxSaveProportion() const { return m_checkBoxSaveProportion; }
    QCheckBox* CheckBoxKeepJpeg() const { return m_checkBoxKeepJpeg; }
    QPushButton* BtnOk() const { return m_btnOk; }
    QPushButton* BtnCancel() const { return m_btnCancel; }

public slots:
    void RadioButtonFormatMyClick();
    void RadioButtonFormatUserClick();
    void CheckBoxNewSizeClick();
    void BtnOkClick();
    void BtnCancelClick();

private:
    QWidget* MakeHeader();
    QWidget* MakeProgramGroup();
    QWidget* MakeConversionGroup();
    QWidget* MakeNewSizePanel();
    QWidget* MakeButtons();
    void FormCreate();
    TOutputSettings OutputSettings() const;

    QCheckBox* m_checkBoxShowAnswer = nullptr;
    QCheckBox* m_checkBoxTrayHide = nullptr;
    QCheckBox* m_checkBoxAutoSave = nullptr;
    QButtonGroup* m_formatGroup = nullptr;
    QRadioButton* m_radioButtonFormatUser = nullptr;
    QRadioButton* m_radioButtonFormatMy = nullptr;
    QComboBox* m_comboBoxFormatMy = nullptr;
    QCheckBox* m_checkBoxNewSize = nullptr;
    QWidget* m_panelNewSize = nullptr;
    QLineEdit* m_editW = nullptr;
    QLineEdit* m_editH = nullptr;
    QCheckBox* m_checkBoxSaveProportion = nullptr;
    QCheckBox* m_checkBoxKeepJpeg = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
};
