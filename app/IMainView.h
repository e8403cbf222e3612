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

    // The photo list, which moves in step with the job's photos, in order.
    virtual QStringList PhotoPaths() const = 0;
    // Empties the list and the job, then appends the photos of `paths` that exist, in order,
    // with the progress window (no stop button) when asked for. Returns once they are in.
    virtual void LoadProjectPhotos(const QStringList& paths, bool showProgress) = 0;

    // Around opening a project: no repainting of the main window, and no command taken, until
    // the end.
    virtual void BeginProjectLoading() = 0;
    virtual void EndProjectLoading() = 0;

    // A warning message box with one OK button.
    virtual void ShowWarning(const QString& text) = 0;
    // The save-project hint, shown modally before a first save.
    virtual void ShowSaveProjectHint() = 0;
};
