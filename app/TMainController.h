#pragma once

// The main window's state that is not a widget: the one watermark job, the open project and
// its periodic re-save. Free of Widgets; the window reaches it through IMainView.

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

class IMainView;
class TWaterMarkList;

class TMainController : public QObject {
    Q_OBJECT
public:
    // The re-save period of the open project.
    static constexpr int kBackUpIntervalMs = 300000;

    // `dataFolder`: the per-user folder of the job's working files.
    TMainController(IMainView& view, const QString& dataFolder, QObject* parent = nullptr);
    ~TMainController() override;

    TWaterMarkList& WTList() { return *m_job; }
    const TWaterMarkList& WTList() const { return *m_job; }

    // The project last opened or saved; empty until then, never cleared afterwards.
    const QString& OpenedProject() const { return m_openedProject; }

    // Loads the project at `path` into the photo list, the job and the panel. A path that is
    // not a file gives the message "Проект не существует..." and changes nothing. False when
    // the project could not be opened.
    bool OpenProject(const QString& path);
    // Writes the photo list and the panel into the project at `path` (keys already in the file
    // and not written stay) and makes it the open project, whether or not the write succeeds.
    // Before a first save the save-project hint is shown unless the user turned it off.
    bool SaveProject(const QString& path);

    // Starts the periodic re-save (the program asks for it at start-up).
    void StartBackUp();
    const QTimer& TimerBackUp() const { return m_timerBackUp; }
    // Re-saves the open project in place when there is one and its file still exists.
    void TimerBackUpTimer();

private:
    IMainView& m_view;
    std::unique_ptr<TWaterMarkList> m_job;
    QString m_openedProject;
    QTimer m_timerBackUp;
};
