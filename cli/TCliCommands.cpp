#include "TCliCommands.h"

#include <QFileInfo>
#include <optional>

#include "KelvoImageUtils.h"
#include "OtherFunc.h"
#include "TBatchRun.h"
#include "TCliExitCode.h"
#include "TCliSummary.h"
#include "TInterrupt.h"
#include "TJobSetup.h"
#include "TOutputSettingsStore.h"
#include "TPreviewRender.h"
#include "TProjectFile.h"
#include "TProjectPanel.h"
#include "TRandom.h"
#include "TSettingsHealth.h"
#include "TTerminal.h"
#include "TTerminalProgress.h"
#include "TTerminalQuestion.h"
#include "TWaterMarkList.h"

namespace {

void Complain(const QString& message) {
    TTerminal::PrintError(QStringLiteral("tessary-cli: ") + message + QLatin1Char('\n'));
}

// The project and its job, ready to run; empty after the reason was printed.
std::optional<TProjectData> OpenProject(const QString& path) {
    if (!QFileInfo::exists(path)) {
        Complain(TApplyMessages::NoProject + QStringLiteral(" ") + path);
        return std::nullopt;
    }
    QString error;
    std::optional<TProjectData> project = ReadProjectFile(path, &error);
    if (!project) Complain(QStringLiteral("cannot read the project file %1: %2").arg(path, error));
    return project;
}

// Said once per run, before anything else: the values of a store that could not be read are
// the defaults, which changes what the run does.
void ReportSettingsStore() {
    const QString problem = SettingsProblemLine(CheckSettingsStore());
    if (!problem.isEmpty()) Complain(problem);
}

// The output folder a run writes to: --out, else the project's.
QString OutputFolder(const TProjectData& project, const TCliOptions& options) {
    return options.OutDir.value_or(project.WTSaveTo);
}

// The settings store's conversion and resize with the command line's overrides.
TOutputParams OutputWithOverrides(const TCliOptions& options) {
    TOutputParams output = OutputParams(ReadOutputSettings());
    if (options.Format) {
        output.SaveNewFormat = true;
        output.Format = *options.Format;
    }
    if (options.Resize) {
        output.NeedResize = true;
        output.ResizeW = options.Resize->width();
        output.ResizeH = options.Resize->height();
        output.Proportional = true;
    }
    if (options.Stretch) output.Proportional = false;
    if (options.KeepJpeg) output.KeepJpegQuality = true;
    return output;
}

// Fills the job as "Применить" does after the project was opened in the window: the project
// into the panel, the corner and sides the command line gives (projects do not keep them),
// then the panel and the output settings into the job. `leftOut` gets the listed photos that
// do not exist. False after the reason was printed.
bool PrepareJob(const TProjectData& project, const TCliOptions& options, TWaterMarkList& job,
                QStringList& leftOut) {
    leftOut = AddExistingPhotos(project.Images, job);
    TPanelValues panel;
    PanelValuesFromProject(project, panel);
    panel.SaveTo = OutputFolder(project, options);
    panel.Corner = options.Corner;
    job.WT_Type_Linear = options.Sides;
    const QString error = ApplyWTParam(panel, OutputWithOverrides(options), job);
    if (!error.isEmpty()) Complain(error);
    return error.isEmpty();
}

int StandingAnswer(TConflictPolicy policy) {
    switch (policy) {
        case TConflictPolicy::Replace:
            return ReplaceFilesCode(TOverwriteAnswer::ReplaceAll);
        case TConflictPolicy::Rename:
            return ReplaceFilesCode(TOverwriteAnswer::RenameAll);
        case TConflictPolicy::Skip:
            return ReplaceFilesCode(TOverwriteAnswer::SkipAll);
        case TConflictPolicy::Ask:
            break;
    }
    return -1;
}

}  // namespace

int RunApply(const TCliOptions& options) {
    ReportSettingsStore();
    const std::optional<TProjectData> project = OpenProject(options.ProjectPath);
    if (!project) return kExitBadInput;
    TWaterMarkList job(GetUserDataFolder());
    QStringList leftOut;
    if (!PrepareJob(*project, options, job, leftOut)) return kExitBadInput;

    const QString folder = OutputFolder(*project, options);
    if (folder.trimmed().isEmpty()) {
        Complain(QStringLiteral("the project names no output folder; give one with --out DIR"));
        return kExitBadInput;
    }
    if (const QString error = PrepareOutputFolder(folder); !error.isEmpty()) {
        Complain(error + QStringLiteral(" (") + folder + QLatin1Char(')'));
        return kExitBadInput;
    }

    const TConflictPolicy policy = options.OnConflict.value_or(
        TTerminal::InputIsTerminal() ? TConflictPolicy::Ask : TConflictPolicy::Skip);
    job.ReplaceFiles = StandingAnswer(policy);

    TTerminalProgress progress(job.WTCount(), TTerminal::ErrorIsTerminal());
    TTerminalQuestion question(&progress);
    TBatchRun run(job, &progress, policy == TConflictPolicy::Ask ? &question : nullptr);
    run.SetWorkers(options.Jobs);
    InstallInterruptHandler();
    const TBatchReport report = run.RunAll();
    progress.Clear();

    TTerminal::PrintOutput(SummaryText(report, job.WTCount(), leftOut));
    const int code = ExitCodeFor(report, int(leftOut.size()), Interrupted());
    return code == kExitInterrupted ? InterruptedExitCode() : code;
}

int RunPreview(const TCliOptions& options) {
    ReportSettingsStore();
    const std::optional<TProjectData> project = OpenProject(options.ProjectPath);
    if (!project) return kExitBadInput;
    TWaterMarkList job(GetUserDataFolder());
    QStringList leftOut;
    if (!PrepareJob(*project, options, job, leftOut)) return kExitBadInput;
    // The index counts the photos that exist, so the user learns which ones do not.
    for (const QString& missing : leftOut)
        Complain(QStringLiteral("photo not found, left out: %1").arg(missing));
    if (options.PreviewIndex >= job.WTCount()) {
        Complain(QStringLiteral("no photo at position %1: the project has %2 photo(s) on disk")
                     .arg(options.PreviewIndex)
                     .arg(job.WTCount()));
        return kExitBadInput;
    }
    if (!HasPictureWriter(options.PreviewOut)) {
        Complain(QStringLiteral("cannot write pictures of the type of %1").arg(options.PreviewOut));
        return kExitBadInput;
    }

    // As the window's preview: the photo at full size with the watermark, no resize, no
    // conversion, no naming rules.
    const QString photoPath = job.WaterMarks[std::size_t(options.PreviewIndex)]->ImagePath;
    // The picture the checks loaded; a text is rendered here.
    std::optional<TBitmap32> prepared = job.TakePreparedWatermark();
    const TBitmap32 watermark = prepared ? std::move(*prepared) : job.LoadWatermarkSource(true);
    const TPreviewResult preview =
        RenderPreview(job.Settings(), watermark, photoPath, NextPhotoSeed());
    if (!preview.Ok()) {
        Complain(QStringLiteral("cannot read %1: %2").arg(photoPath, preview.Error));
        return kExitPhotoFailed;
    }
    const TSaveResult saved = SaveBitmap32ToFileEx(preview.Picture, options.PreviewOut, -1);
    if (saved.Outcome != TSaveOutcome::Written) {
        Complain(QStringLiteral("cannot write %1: %2").arg(options.PreviewOut, saved.Error));
        return kExitPhotoFailed;
    }
    return kExitOk;
}
