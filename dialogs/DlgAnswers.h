#pragma once

// The tips window shown after start-up: one random tip at a time from "Answers.dat" beside the
// program, some with a picture from "Resourse/Help/".

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;

class TFormUserAnswer : public QDialog {
    Q_OBJECT

public:
    // `programFolder` holds "Answers.dat" and "Resourse/Help/"; empty means the program's data
    // folder (tplatform::ProgramDataFolder), tests pass a folder of their own.
    explicit TFormUserAnswer(QWidget* owner = nullptr, const QString& programFolder = {});

    // The start-up step's call: creates the window, shows it modally and frees it.
    static void Execute(QWidget* owner);

    // What the window shows when "Answers.dat" is missing or holds no line.
    static QString NoTipsText();

    QLabel* LabelAnswer() const { return m_labelAnswer; }
    QLabel* ImageInfo() const { return m_imageInfo; }
    QCheckBox* CheckBoxNotShowThis() const { return m_checkBoxNotShowThis; }
    QPushButton* BtnOk() const { return m_btnOk; }
    QPushButton* BtnCancel() const { return m_btnCancel; }
    const QStringList& Answers() const { return m_answers; }
    int LastLoad() const { return m_lastLoad; }

public slots:
    void ShowRandomAnswer();
    void BtnOkClick();
    void CheckBoxNotShowThisClick();

private:
    void BuildLayout();
    void ShowPicture(const QString& path);

    QString m_programFolder;
    QStringList m_answers;
    int m_lastLoad = -1;

    QLabel* m_labelAnswer = nullptr;
    QLabel* m_imageInfo = nullptr;
    QCheckBox* m_checkBoxNotShowThis = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
};
