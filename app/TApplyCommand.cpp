/*
 * Runs the apply command from one button press to a finished batch. BtnStartClick turns away a
 * press while a batch runs. It then makes sure the panel names an output folder: the chooser opens
 * when the trimmed text is empty, and the folder is prepared as typed. Next it copies the panel
 * values and output settings into the job and hands over to RunBatch. RunBatch lends the job its
 * progress and overwrite hooks for one Start call, and a scope object puts the previous hooks,
 * painting and preview state back on every way out, so batchStarted and batchFinished bracket one
 * batch.
 */
#include "TApplyCommand.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

#include "TJobSetup.h"
#include "TOutputSettingsStore.h"
#include "TPreviewScheduler.h"
#include "TWaterMarkList.h"
#include "TWaterMarkPanel.h"

namespace {

// The progress window shows only for batches longer than this.
constexpr int kPhotosWithoutProgress = 2;

void ShowWarning(QWidget* owner, const QString& text) {
    QMessageBox::warning(owner, TApplyMessages::Caption, text);
}

}  // namespace

// Walks inward from both ends while the character code is at most U+0020, which drops spaces,
// tabs, line breaks and other control characters: "\t C:/out \n" gives "C:/out", and a text of
// blanks only gives an empty string.
QString TrimmedFolderText(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= u' ') ++first;
    while (last > first && text[last - 1].unicode() <= u' ') --last;
    return text.mid(first, last - first);
}

void TApplyCommand::TEventPump::ProcessMessages() {
    QCoreApplication::processEvents();
}

TApplyCommand::TApplyCommand(TWaterMarkPanel& panel, TWaterMarkList& job,
                             TPreviewScheduler& preview, QWidget* window, QObject* parent)
    : QObject(parent), m_panel(panel), m_job(job), m_preview(preview), m_window(window) {
    // The default warning is a message box owned by the main window; SetWarning can replace it.
    m_warning = [this](const QString& text) { ShowWarning(m_window, text); };
}

TApplyCommand::~TApplyCommand() = default;

void TApplyCommand::SetProgressWindow(TProgressWindow progressWindow) {
    m_progressWindow = std::move(progressWindow);
}

void TApplyCommand::SetBatchProgress(IBatchProgress* progress) {
    m_progress = progress;
}

void TApplyCommand::SetOverwriteQuestion(IOverwriteQuestion* question) {
    m_question = question;
}

void TApplyCommand::SetWarning(std::function<void(const QString&)> warning) {
    m_warning = std::move(warning);
}

bool TApplyCommand::OutputFolderReady(TOutcome& outcome) {
    if (TrimmedFolderText(m_panel.SaveToText()).isEmpty()) {
        m_panel.ChooseSaveFolder();
        // Checked a second time because the chooser can be cancelled and leave the field empty.
        if (TrimmedFolderText(m_panel.SaveToText()).isEmpty()) {
            outcome = TOutcome::NoFolder;
            return false;
        }
    }
    // The folder as typed: only the emptiness check looks at the trimmed text.
    if (const QString error = PrepareOutputFolder(m_panel.SaveToText()); !error.isEmpty()) {
        m_warning(error);
        outcome = TOutcome::BadFolder;
        return false;
    }
    return true;
}

TApplyCommand::TOutcome TApplyCommand::BtnStartClick() {
    // The batch lets events through, so a second press can arrive while it runs.
    if (m_running) return TOutcome::Busy;
    TOutcome outcome = TOutcome::Ran;
    if (!OutputFolderReady(outcome)) return outcome;
    // A non-empty error from setting up the job stops the press before any batch, with the outcome
    // NotReady.
    const QString error = ApplyWTParam(m_panel.Values(), OutputParams(ReadOutputSettings()), m_job);
    if (!error.isEmpty()) {
        m_warning(error);
        return TOutcome::NotReady;
    }
    RunBatch();
    return TOutcome::Ran;
}

void TApplyCommand::RunBatch() {
    // Undone on every way out of the batch, an exception included.
    struct TBatchScope {
        TApplyCommand& command;
        IBatchProgress* previousProgress;
        IOverwriteQuestion* previousQuestion;
        // Records the job's current hooks before the batch replaces them, then marks the command
        // and the preview as running.
        explicit TBatchScope(TApplyCommand& c)
            : command(c),
              previousProgress(c.m_job.BatchProgress()),
              previousQuestion(c.m_job.OverwriteQuestion()) {
            command.m_running = true;
            command.m_preview.SetBatchRunning(true);
        }
        ~TBatchScope() {
            // Hide runs first, so the progress window is gone before the main window paints again.
            if (command.m_progressWindow.Hide) command.m_progressWindow.Hide();
            if (command.m_window) command.m_window->setUpdatesEnabled(true);
            command.m_job.SetBatchProgress(previousProgress);
            command.m_job.SetOverwriteQuestion(previousQuestion);
            command.m_preview.SetBatchRunning(false);
            command.m_running = false;
        }
    };

    // Cleared before batchStarted, so a Start that throws leaves an empty report rather than the
    // previous batch's.
    m_report = {};
    emit batchStarted();
    {
        const TBatchScope scope(*this);
        const int photos = m_job.WTCount();
        if (m_progressWindow.Prepare) m_progressWindow.Prepare(photos);
        // With kPhotosWithoutProgress at 2, three photos show the window and two do not; Prepare
        // runs for any count.
        if (photos > kPhotosWithoutProgress && m_progressWindow.Show) m_progressWindow.Show();
        if (m_window) m_window->setUpdatesEnabled(false);
        // Without an injected progress object the job gets the event pump, so the window still
        // handles its events during Start.
        m_job.SetBatchProgress(m_progress ? m_progress : &m_pump);
        if (m_question) m_job.SetOverwriteQuestion(m_question);
        m_report = m_job.Start(-1);
    }
    // Emitted after the scope has ended, so listeners see the restored hooks, painting enabled and
    // Running() false.
    emit batchFinished(m_report);
}
