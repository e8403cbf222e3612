#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

// Shown before a project is saved for the first time: a project keeps only the paths of the
// photos. "Хорошо" remembers "Больше не напоминать"; closing it any other way writes nothing.
class TFormHelpSaveProject : public QDialog {
    Q_OBJECT

public:
    explicit TFormHelpSaveProject(QWidget* owner = nullptr);

    // Whether the hint belongs before saving: no file at the open project's path yet and the
    // user has not asked to stop the reminder.
    static bool NeedsShowing(const QString& openedProject);

    QCheckBox* CheckBoxNoAgain() const { return m_checkBoxNoAgain; }
    QPushButton* BtnOk() const { return m_btnOk; }

public slots:
    void BtnOkClick();

private:
    QCheckBox* m_checkBoxNoAgain = nullptr;
    QPushButton* m_btnOk = nullptr;
};
