#pragma once

// What the main controller needs of the main window. Kept free of Widgets so that the
// controller can be driven by a test double as well as by TMainForm.

#include <QString>
#include <QStringList>

struct TProjectData;

class IMainView {
public:
    virtual ~IMainView() = default;

    // The project's watermark keys into the panel's controls, in the file's order; the source
    // keys only for the source that "WTTypeUse" selects.
    virtual void ProjectToPanel(const TProjectData& data) = 0;
    // The panel's controls into the project's watermark keys.
    virtual void PanelToProject(TProjectData& data) const = 0;

    // The photo list, which moves in step with the job's photos.
    virtual QStringList PhotoPaths() const = 0;
    virtual void ClearPhotos() = 0;
    // Appends the photos in order; returns once they are in the list and the job.
    virtual void AddPhotos(const QStringList& paths) = 0;

    // Around the loading of a project's photos: the progress window (without its stop button)
    // when asked for, and no repainting of the main window until the end.
    virtual void BeginProjectLoading(int maximum, bool showProgress) = 0;
    // `completed` is false when the project could not be read; the commands that follow the
    // list are enabled only after a complete load that yielded photos.
    virtual void EndProjectLoading(bool completed) = 0;

    // A warning message box with one OK button.
    virtual void ShowWarning(const QString& text) = 0;
    // The save-project hint, shown modally before a first save.
    virtual void ShowSaveProjectHint() = 0;
};
