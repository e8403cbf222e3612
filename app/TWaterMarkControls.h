#pragma once

// The watermark controls of the main window wired together: the panel, the preview area, the
// preview's scheduling and "Применить", around the main window's one job. The main window puts
// Panel() into its right-hand region and PreviewArea() into its centre, and calls StartRender
// and BtnStartClick from its own handlers.
//
//   TWaterMarkControls controls(job, mainWindow);
//   controls.SetSelectionSource([list] { return list->currentRow(); });
//   controls.SetLogoPicturePath(LogoPicturePath);
//   menu item i            -> controls.Panel()->SelectPlacement(i)
//   Panel()->placementChecked(i) -> check menu item i
//   a photo picked          -> controls.StartRender()
//   BtnStart                -> controls.BtnStartClick()
//   Apply()->batchFinished  -> the failure message when photos were not written
//   no line selected any more -> controls.ShowPlaceholder()
//
// The photo list need not be locked while a preview renders: the render works on copies, and
// picking another photo meanwhile only supersedes it (Scheduler().renderRunning tells when one
// runs, for a busy indicator).

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "TApplyCommand.h"

class QWidget;
class TPreviewArea;
class TPreviewScheduler;
class TWaterMarkList;
class TWaterMarkPanel;

class TWaterMarkControls : public QObject {
    Q_OBJECT

public:
    // The widgets are made without a parent: the main window's layouts take them.
    TWaterMarkControls(TWaterMarkList& job, QWidget* mainWindow, QObject* parent = nullptr);
    ~TWaterMarkControls() override;

    TWaterMarkPanel* Panel() const { return m_panel; }
    TPreviewArea* PreviewArea() const { return m_area; }
    TPreviewScheduler& Scheduler() const { return *m_scheduler; }
    TApplyCommand& Apply() const { return *m_apply; }

    // The selected line of the photo list, -1 for none.
    void SetSelectionSource(std::function<int()> source);
    // The placeholder picture; shown at once, as the preview shows it while nothing is selected.
    void SetLogoPicturePath(const QString& path);
    void ShowPlaceholder();

    void StartRender();
    TApplyCommand::TOutcome BtnStartClick();

private:
    // Guarded: the main window may free its widgets before this object.
    QPointer<TWaterMarkPanel> m_panel;
    QPointer<TPreviewArea> m_area;
    TPreviewScheduler* m_scheduler;
    TApplyCommand* m_apply;
    QString m_logoPicturePath;
};
