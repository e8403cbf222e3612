#pragma once

// "Применить": checks the output folder (asking for one when the field is empty, creating it
// with its parents when missing), copies the panel and the output settings into the job, and
// runs the batch with the progress window shown for more than two photos. One batch at a time,
// and no preview while it runs.

#include <QObject>
#include <QString>
#include <functional>

#include "IBatchProgress.h"
#include "TBatchReport.h"

class IOverwriteQuestion;
class QWidget;
class TPreviewScheduler;
class TWaterMarkList;
class TWaterMarkPanel;

class TApplyCommand : public QObject {
    Q_OBJECT

public:
    // How a press of "Применить" ended.
    enum class TOutcome {
        Busy,       // a batch is already running
        NoFolder,   // no output folder, and the chooser gave none
        BadFolder,  // the folder neither exists nor could be created (message shown)
        NotReady,   // no watermark text, or no readable picture (message shown)
        Ran,        // the batch ran; LastReport() says what it did
    };

    // The progress window's window side; its engine side goes to SetBatchProgress.
    struct TProgressWindow {
        // Sets the bar's maximum and prepares the window for a batch: cancel button shown, the
        // main window as its owner, stop flag cleared, position 0.
        std::function<void(int maximum)> Prepare;
        std::function<void()> Show;
        std::function<void()> Hide;
    };

    // `window` is the main window, whose painting is held back during the batch.
    TApplyCommand(TWaterMarkPanel& panel, TWaterMarkList& job, TPreviewScheduler& preview,
                  QWidget* window, QObject* parent = nullptr);
    ~TApplyCommand() override;

    void SetProgressWindow(TProgressWindow progressWindow);
    // Not owned. Without a progress object the batch still lets the window handle its events.
    void SetBatchProgress(IBatchProgress* progress);
    void SetOverwriteQuestion(IOverwriteQuestion* question);
    // Shows a warning with the caption "Сохранение..."; a message box by default.
    void SetWarning(std::function<void(const QString&)> warning);

    TOutcome BtnStartClick();
    bool Running() const { return m_running; }
    const TBatchReport& LastReport() const { return m_report; }

signals:
    void batchStarted();
    // After the progress window is hidden and the window paints again.
    void batchFinished(const TBatchReport& report);

private:
    // Lets the application handle its events while the batch waits, when no progress window
    // does it.
    class TEventPump : public IBatchProgress {
    public:
        void SetPosition(int) override {}
        void ProcessMessages() override;
        bool Stop() const override { return false; }
    };

    bool OutputFolderReady(TOutcome& outcome);
    void RunBatch();

    TWaterMarkPanel& m_panel;
    TWaterMarkList& m_job;
    TPreviewScheduler& m_preview;
    QWidget* m_window;
    TProgressWindow m_progressWindow;
    IBatchProgress* m_progress = nullptr;
    IOverwriteQuestion* m_question = nullptr;
    std::function<void(const QString&)> m_warning;
    TEventPump m_pump;
    bool m_running = false;
    TBatchReport m_report;
};

// The output folder's text without leading and trailing blanks and control characters.
QString TrimmedFolderText(const QString& text);
