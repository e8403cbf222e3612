#pragma once

#include <QDialog>
#include <QPointer>

#include "IOverwriteQuestion.h"

class QCheckBox;
class QLabel;
class QPushButton;

// The question asked when a result's file already exists: replace, write under a new name or
// skip, for this photo only or, with "Применить для всех", for every later conflict of the
// run. Made for one question and thrown away, so the box always starts clear.
class TFormReplace : public QDialog {
    Q_OBJECT

public:
    // The dialog's result codes.
    enum TResultCode {
        ReplaceThisCode = 6,
        ReplaceAllCode = 10,
        RenameThisCode = 7,
        RenameAllCode = 9,
        SkipThisCode = 2,
        SkipAllCode = 11,
    };

    explicit TFormReplace(QWidget* parent = nullptr);

    // The file that exists, shown as the message's tooltip and told to assistive technology.
    void SetExistingPath(const QString& path);

    // The answer the dialog ended with; a close through the window frame is Closed.
    TOverwriteAnswer Answer() const;

    QCheckBox* CheckBoxAll() const { return m_checkBoxAll; }
    QPushButton* SupportButton() const { return m_supportButton; }
    QPushButton* RenameButton() const { return m_renameButton; }
    QPushButton* CloseButton() const { return m_closeButton; }

public slots:
    void SupportButtonClick();
    void sBitBtn1Click();
    void CloseButtonClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    void EndWith(TResultCode thisPhoto, TResultCode all);

    QLabel* m_messageLabel = nullptr;
    QCheckBox* m_checkBoxAll = nullptr;
    QPushButton* m_supportButton = nullptr;
    QPushButton* m_renameButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    bool m_closedByFrame = false;
};

// The batch's question, asked through a fresh TFormReplace for every conflict, centred on the
// given window.
class TReplaceQuestion : public IOverwriteQuestion {
public:
    explicit TReplaceQuestion(QWidget* centreOn) : m_centreOn(centreOn) {}
    TOverwriteAnswer Ask(const QString& existingPath) override;

private:
    QPointer<QWidget> m_centreOn;
};
