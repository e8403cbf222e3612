#pragma once

#include <QDialog>
#include <QPointer>

#include "IBatchProgress.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The progress window of long operations: a batch run, many photos being added, a large
// project being opened. Created once by the main window and only shown and hidden afterwards.
// It is not modal: the caller keeps control. While it is shown, the window handed to
// SetSettingsDlg is disabled, so the user can act only on "Отмена".
class TProgressForm : public QDialog, public IBatchProgress {
    Q_OBJECT

public:
    explicit TProgressForm(QWidget* owner = nullptr);

    // Prepares the window before it is shown: clears the stop flag, shows or hides "Отмена",
    // sets the height for it and moves the bar to 0. A null parentForm keeps the previous one.
    void SetSettingsDlg(QWidget* parentForm, bool showStopButton);

    // Callers set the bar's maximum and position directly.
    QProgressBar* ProgressBar() const { return m_progressBar; }
    QPushButton* CancelBtn() const { return m_cancelBtn; }
    QWidget* ParentForm() const { return m_parentForm; }

    // IBatchProgress
    void SetPosition(int position) override;
    void ProcessMessages() override;
    bool Stop() const override { return m_stop; }

    // The client heights with and without the stop button.
    static constexpr int kHeightWithStop = 120;
    static constexpr int kHeightWithoutStop = 90;
    static constexpr int kClientWidth = 400;

signals:
    // The user pressed "Отмена" (or asked to close the window while it was enabled).
    void Cancelled();

public slots:
    void CancelBtnClick();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void FormActivate();
    void FormHide();
    // A close request presses "Отмена" while it can be pressed; the window itself is only
    // ever hidden by the code that showed it.
    void FormCloseQuery();

    QLabel* m_label = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QPushButton* m_cancelBtn = nullptr;
    QPointer<QWidget> m_parentForm;
    bool m_stop = false;
};
