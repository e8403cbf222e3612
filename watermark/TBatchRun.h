#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "IOverwriteQuestion.h"
#include "KelvoImageUtils.h"
#include "TAtomicFile.h"
#include "TBatchReport.h"
#include "TBitmap32.h"
#include "TRunNames.h"
#include "TWaterMarkSettings.h"

class TWaterMarkList;
class IBatchProgress;

// Where a result goes, and what happens when someone else takes the name before the result is
// published: replace it, take the next free name numbered from RenameBase, or skip the photo.
struct TResultTarget {
    QString Path;
    TPublishMode Mode = TPublishMode::NeverReplace;
    bool RenameWhenTaken = false;
    QString RenameBase;
};

// One photo's work as the batch hands it over.
struct TPhotoJob {
    int Index = -1;
    QString ImagePath;
    QString TargetPath;      // decided, conflicts answered
    std::uint64_t Seed = 0;  // of the photo's own random generator
    // The run says how its name is claimed; a job made elsewhere writes where it is told.
    TPublishMode Mode = TPublishMode::Replace;
    bool RenameWhenTaken = false;
    QString RenameBase;
    TRunNames* Names = nullptr;  // the run's names and photos; null outside a run
};

// Loads the photo, draws the watermark, writes the result (with the photo's metadata) and says
// what happened. Reads nothing but its arguments and writes nothing but the target file, so
// several photos may be processed at once. Memory: one photo, one canvas, one watermark. The
// result is encoded once; a name taken meanwhile is settled as the job says, without encoding
// again, and a photo of the run is never replaced.
TPhotoReport ProcessPhoto(const TWaterMarkSettings& settings, const TBitmap32& watermark,
                          const TPhotoJob& job);

// The memory processing the photo takes at its peak, from its header and the settings: the
// decoded photo and the decoder's and encoder's copies of it, plus the resized result. Empty
// when the header cannot be read.
std::optional<std::int64_t> EstimatedPhotoMemory(const TWaterMarkSettings& settings,
                                                 const QString& photoPath);

// Resizes on request (the picture is copied, never blended, so translucent pixels keep their
// colour) and writes by the name's extension.
TSaveResult SaveResult(const TWaterMarkSettings& settings, TBitmap32& picture,
                       const QString& fileName);

// A run over the job's photos. Target names and name conflicts are settled here, on the
// caller's thread and in photo order; the work on each photo is ProcessPhoto. The run works on
// the photo list and the settings as they were when it was made, so a window may change its
// list while the run pumps its messages.
class TBatchRun {
public:
    // progress may be null (single photo, or nobody watching); question may be null (a
    // conflict then skips the photo).
    TBatchRun(TWaterMarkList& job, IBatchProgress* progress, IOverwriteQuestion* question);

    // Photos processed at once by RunAll (default: the number of cores). Names, questions, the
    // progress and the stop flag stay on the caller's thread, in photo order.
    void SetWorkers(int workers) { m_workers = workers; }
    // Bytes the photos in flight may take together (default: DefaultMemoryBudget()). A photo
    // that needs more than this alone is not processed.
    void SetMemoryBudget(std::int64_t bytes) { m_budget = bytes; }

    // Every photo in order, with the progress, the message pump (before every photo and about
    // every 50 ms while waiting for a worker) and the stop flag.
    TBatchReport RunAll();
    // One photo; the text picture file is written as for a preview.
    TBatchReport RunOne(int position);

private:
    // The photo's target path, or empty when it is skipped (the report entry is then filled).
    std::optional<TResultTarget> ResolveTarget(int position, TPhotoReport& skipped);
    TResultTarget FreeTarget(int position, const QString& name) const;
    TResultTarget RenamedTarget(int position);
    TOverwriteAnswer ConflictAnswer(const QString& existing);
    // Hands the standing answer back to the job as its stored code.
    void StoreStandingAnswer();
    // The first free name of wanted, wanted_2, ..., reserved for this run.
    QString ReserveFreeName(const QString& wanted);
    TPhotoReport Process(int position, const TResultTarget& target);
    // The memory the photo at `position` will take; the report entry is filled and nothing is
    // returned when it can never fit the budget.
    std::optional<std::int64_t> AdmissibleMemory(int position, TPhotoReport& refused) const;
    TPhotoJob MakeJob(int position, const TResultTarget& target);
    const TBitmap32& Watermark();

    TWaterMarkList& m_job;
    IBatchProgress* m_progress;
    IOverwriteQuestion* m_question;
    TWaterMarkSettings m_settings;
    QStringList m_photos;  // the photo paths when the run was made
    // The user's answer for later conflicts; empty: ask.
    std::optional<TOverwriteAnswer> m_standing;
    bool m_writeTextFile = false;
    int m_workers;
    std::int64_t m_budget;
    // The watermark as prepared before the run, or loaded or rendered once per run when a
    // photo needs it.
    std::optional<TBitmap32> m_watermark;
    // Names given to photos of this run (never replaced within the run) and the photos' files.
    TRunNames m_names;
};
