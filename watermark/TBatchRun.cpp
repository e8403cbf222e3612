#include "TBatchRun.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <exception>
#include <new>

#include "IBatchProgress.h"
#include "IOverwriteQuestion.h"
#include "TKeepJpegMark.h"
#include "TPhotoPool.h"
#include "TRandom.h"
#include "TShrinkOnLoad.h"
#include "TWaterMarkList.h"
#include "WaterMarkPlacements.h"

namespace {

TPhotoReport Outcome(TPhotoReport report, TPhotoOutcome outcome, QString reason = {}) {
    report.Outcome = outcome;
    report.Reason = std::move(reason);
    return report;
}

QString NoWriterReason(const QString& fileName) {
    return QStringLiteral("no writer for the extension \"%1\"").arg(QFileInfo(fileName).suffix());
}

// A dangling link counts: publishing under its name would replace it.
bool ExistsOnDisk(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QStringList PhotoPaths(const TWaterMarkList& job) {
    QStringList paths;
    paths.reserve(job.WTCount());
    for (const auto& photo : job.WaterMarks) paths << photo->ImagePath;
    return paths;
}

QString TargetExists() {
    return QStringLiteral("the target file exists");
}

// Past this many taken names something is wrong with the folder, not with the luck.
constexpr int kMostNamesTried = 100000;

void ResizeOnRequest(const TWaterMarkSettings& settings, TBitmap32& picture) {
    if (settings.NeedResize && settings.ResizeW > 0 && settings.ResizeH > 0) {
        ResizeBitmap32(&picture, settings.ResizeW, settings.ResizeH, settings.Proportional,
                       TCombine{cmCopy});
    }
}

// The next name to offer after `tried` names were taken, reserved in the run; empty when the
// names run out.
QString NextRename(const TPhotoJob& job, int& tried) {
    while (++tried < kMostNamesTried) {
        QString name = NumberedName(job.RenameBase, tried);
        if (!job.Names || job.Names->TryReserve(name)) return name;
    }
    return {};
}

// Publishes the encoded result as the job says; report.TargetPath becomes the name it got.
TPhotoReport Publish(TPendingFile& file, const TPhotoJob& job, TPhotoReport report) {
    QString name = job.TargetPath;
    int tried = 0;
    while (!name.isEmpty()) {
        if (job.Mode == TPublishMode::Replace && job.Names && job.Names->IsPhoto(name))
            return Outcome(report, TPhotoOutcome::NotWritten, OwnPhotoReason());
        const TPublishResult published = file.Publish(name, job.Mode);
        switch (published.Outcome) {
            case TPublishOutcome::Published:
                report.TargetPath = name;
                return Outcome(report, TPhotoOutcome::Written);
            case TPublishOutcome::Failed:
                return Outcome(report, TPhotoOutcome::NotWritten, published.Error);
            case TPublishOutcome::Exists:
                break;
        }
        // Taken since the name was chosen: by another run, or by someone else.
        if (!job.RenameWhenTaken) return Outcome(report, TPhotoOutcome::Skipped, TargetExists());
        name = NextRename(job, tried);
    }
    return Outcome(report, TPhotoOutcome::NotWritten, QStringLiteral("no free file name"));
}

TPhotoReport PublishBytes(const QByteArray& bytes, const TPhotoJob& job,
                          const TPhotoReport& report) {
    TPendingFile file;
    QString error;
    if (!file.Write(job.TargetPath, bytes, &error))
        return Outcome(report, TPhotoOutcome::NotWritten, error);
    return Publish(file, job, report);
}

TPhotoReport EncodeAndPublish(const TWaterMarkSettings& settings, TBitmap32& picture,
                              const TPhotoJob& job, const TPhotoReport& report) {
    ResizeOnRequest(settings, picture);
    QByteArray encoded;
    const TSaveResult saved = EncodeBitmap32ForFile(picture, job.TargetPath, -1, encoded);
    switch (saved.Outcome) {
        case TSaveOutcome::Written:
            break;
        case TSaveOutcome::NoWriter:
            return Outcome(report, TPhotoOutcome::NotWritten, NoWriterReason(job.TargetPath));
        case TSaveOutcome::Failed:
            return Outcome(report, TPhotoOutcome::NotWritten, saved.Error);
    }
    return PublishBytes(encoded, job, report);
}

// Bytes a decoded photo takes per pixel, and how many copies of it live at the peak of
// processing. Measured with /usr/bin/time -v: a JPEG decodes straight into the canvas (about
// 1), a greyscale PNG passes through the decoder's own picture and a converted copy (2.2).
constexpr std::int64_t kBytesPerPixel = 4;
constexpr double kPeakCopies = 2.25;
constexpr std::int64_t kMiB = std::int64_t(1) << 20;

std::int64_t PictureMemory(std::int64_t width, std::int64_t height, double copies) {
    return std::int64_t(double(width) * double(height) * double(kBytesPerPixel) * copies);
}

QString TooLargeReason(std::int64_t needs, std::int64_t budget) {
    // Rounded up, so a photo refused never reads as needing no more than the budget.
    return QStringLiteral("too large for the memory budget: needs %1 MiB, budget %2 MiB")
        .arg((needs + kMiB - 1) / kMiB)
        .arg(budget / kMiB);
}

}  // namespace

std::optional<std::int64_t> EstimatedPhotoMemory(const TWaterMarkSettings& settings,
                                                 const QString& photoPath) {
    QSize size;
    QString error;
    if (!ReadPictureSize(photoPath, size, error) || size.isEmpty()) return std::nullopt;
    std::int64_t memory = PictureMemory(size.width(), size.height(), kPeakCopies);
    // The resized result and its encoder's copy live beside the canvas for a moment.
    if (settings.NeedResize && settings.ResizeW > 0 && settings.ResizeH > 0)
        memory += PictureMemory(settings.ResizeW, settings.ResizeH, 2.0);
    return memory;
}

TSaveResult SaveResult(const TWaterMarkSettings& settings, TBitmap32& picture,
                       const QString& fileName) {
    if (fileName.isEmpty()) return {TSaveOutcome::Failed, QStringLiteral("no target file name")};
    ResizeOnRequest(settings, picture);
    return SaveBitmap32ToFileEx(picture, fileName, -1);
}

TPhotoReport ProcessPhoto(const TWaterMarkSettings& settings, const TBitmap32& watermark,
                          const TPhotoJob& job) {
    TPhotoReport report;
    report.Index = job.Index;
    report.ImagePath = job.ImagePath;
    report.TargetPath = job.TargetPath;
    // Not worth decoding a photo whose result cannot be written.
    if (!HasPictureWriter(job.TargetPath))
        return Outcome(report, TPhotoOutcome::NotWritten, NoWriterReason(job.TargetPath));
    try {
        // A JPEG may keep its coded data outside the mark; empty when it needs the full path.
        if (const auto kept = MarkJpegToBytes(settings, watermark, job.ImagePath, job.TargetPath))
            return PublishBytes(*kept, job, report);
        // The result is the photo with the watermark over it, so the watermark is drawn on the
        // decoded photo itself: one photo-sized buffer per photo in flight, and no copy.
        // A damaged photo is refused: what its decoder made up would be written as a result.
        TBitmap32 canvas;
        TRandom random(job.Seed);
        const TPlacementInput input{settings, watermark, random};
        // A much smaller result is decoded small and comes back marked at its final size.
        if (!LoadShrunkAndMark(input, job.ImagePath, canvas)) {
            const TLoadResult loaded = LoadPicture(TLoadSource::File(job.ImagePath), {}, &canvas);
            if (!loaded.Ok())
                return Outcome(report, TPhotoOutcome::Unreadable, LoadFailureText(loaded));
            DrawPlacement(input, canvas, canvas);
        }
        return EncodeAndPublish(settings, canvas, job, report);
    } catch (const std::bad_alloc&) {
        return Outcome(report, TPhotoOutcome::NotWritten, QStringLiteral("not enough memory"));
    } catch (const std::exception& e) {
        return Outcome(report, TPhotoOutcome::NotWritten, QString::fromLocal8Bit(e.what()));
    }
}

TBatchRun::TBatchRun(TWaterMarkList& job, IBatchProgress* progress, IOverwriteQuestion* question)
    : m_job(job),
      m_progress(progress),
      m_question(question),
      m_settings(job.Settings()),
      m_photos(PhotoPaths(job)),
      m_standing(AnswerFromReplaceFiles(job.ReplaceFiles)),
      m_workers(std::max(1, QThread::idealThreadCount())),
      m_budget(DefaultMemoryBudget()),
      m_watermark(job.TakePreparedWatermark()),
      m_names(m_photos) {}

TBatchReport TBatchRun::RunAll() {
    RemoveStaleTemporaries(m_job.SavePath);
    TBatchReport report;
    TPhotoPool::TIdle pump;
    if (m_progress) pump = [this] { m_progress->ProcessMessages(); };
    TPhotoPool pool(m_workers, pump);
    pool.SetMemoryBudget(m_budget);
    for (int i = 0; i < int(m_photos.size()); ++i) {
        if (m_progress) {
            m_progress->ProcessMessages();
            m_progress->SetPosition(i + 1);
            if (m_progress->Stop()) {
                report.Cancelled = true;
                break;
            }
        }
        TPhotoReport skipped;
        // Before the target: a photo that cannot run asks no question about its name.
        const std::optional<std::int64_t> memory = AdmissibleMemory(i, skipped);
        if (!memory) {
            report.Photos.push_back(skipped);
            continue;
        }
        const std::optional<TResultTarget> target = ResolveTarget(i, skipped);
        if (!target) {
            report.Photos.push_back(skipped);
            continue;
        }
        // Only the heavy work leaves this thread; it reads the settings and the watermark,
        // which nothing changes until the pool has finished.
        const TPhotoJob job = MakeJob(i, *target);
        const TBitmap32& watermark = Watermark();
        pool.Submit(
            skipped, [this, &watermark, job] { return ProcessPhoto(m_settings, watermark, job); },
            *memory);
    }
    for (TPhotoReport& done : pool.Finish()) report.Photos.push_back(std::move(done));
    StoreStandingAnswer();
    std::stable_sort(
        report.Photos.begin(), report.Photos.end(),
        [](const TPhotoReport& a, const TPhotoReport& b) { return a.Index < b.Index; });
    return report;
}

TBatchReport TBatchRun::RunOne(int position) {
    m_writeTextFile = true;
    RemoveStaleTemporaries(m_job.SavePath);
    TBatchReport report;
    TPhotoReport skipped;
    if (!AdmissibleMemory(position, skipped)) {
        report.Photos.push_back(skipped);
        return report;
    }
    const std::optional<TResultTarget> target = ResolveTarget(position, skipped);
    report.Photos.push_back(target ? Process(position, *target) : skipped);
    StoreStandingAnswer();
    return report;
}

TPhotoReport TBatchRun::Process(int position, const TResultTarget& target) {
    return ProcessPhoto(m_settings, Watermark(), MakeJob(position, target));
}

std::optional<std::int64_t> TBatchRun::AdmissibleMemory(int position, TPhotoReport& refused) const {
    // A photo whose header cannot be read runs alone: nothing says how much it takes.
    const std::int64_t memory =
        EstimatedPhotoMemory(m_settings, m_photos[position]).value_or(m_budget);
    if (memory <= m_budget) return memory;
    refused.Index = position;
    refused.ImagePath = m_photos[position];
    refused = Outcome(refused, TPhotoOutcome::NotWritten, TooLargeReason(memory, m_budget));
    return std::nullopt;
}

TPhotoJob TBatchRun::MakeJob(int position, const TResultTarget& target) {
    TPhotoJob job;
    job.Index = position;
    job.ImagePath = m_photos[position];
    job.TargetPath = target.Path;
    job.Mode = target.Mode;
    job.RenameWhenTaken = target.RenameWhenTaken;
    job.RenameBase = target.RenameBase;
    job.Names = &m_names;
    // Drawn here, in photo order, so a run's patterns follow from the shared generator's seed.
    job.Seed = NextPhotoSeed();
    return job;
}

const TBitmap32& TBatchRun::Watermark() {
    if (!m_watermark) m_watermark = m_job.LoadWatermarkSource(m_writeTextFile);
    return *m_watermark;
}

std::optional<TResultTarget> TBatchRun::ResolveTarget(int position, TPhotoReport& skipped) {
    skipped.Index = position;
    skipped.ImagePath = m_photos[position];
    const QString name = m_job.SaveFileNameFor(m_photos[position], position, false);
    skipped.TargetPath = name;
    if (name.isEmpty()) {
        skipped = Outcome(skipped, TPhotoOutcome::NotWritten, QStringLiteral("no target folder"));
        return std::nullopt;
    }
    // Whatever the answer would be: not even a new name is worth asking about here.
    if (m_names.IsPhoto(name)) {
        skipped = Outcome(skipped, TPhotoOutcome::NotWritten, OwnPhotoReason());
        return std::nullopt;
    }
    if (!ExistsOnDisk(name) && m_names.TryReserve(name)) return FreeTarget(position, name);
    switch (ConflictAnswer(name)) {
        case TOverwriteAnswer::ReplaceAll:
        case TOverwriteAnswer::ReplaceThis:
            // A result of this run is never replaced, whatever the standing answer.
            if (m_names.TryReserve(name)) return TResultTarget{name, TPublishMode::Replace};
            return RenamedTarget(position);
        case TOverwriteAnswer::RenameAll:
        case TOverwriteAnswer::RenameThis:
            return RenamedTarget(position);
        case TOverwriteAnswer::SkipThis:
        case TOverwriteAnswer::SkipAll:
        case TOverwriteAnswer::Closed:
            break;
    }
    skipped = Outcome(skipped, TPhotoOutcome::Skipped, TargetExists());
    return std::nullopt;
}

// A name that was free may be taken by another run before the result is published. The
// standing answer then acts; without one there is nobody to ask on a worker, so the result takes
// a new name: nothing is replaced unasked and nothing is lost.
TResultTarget TBatchRun::FreeTarget(int position, const QString& name) const {
    TResultTarget target{name};
    switch (m_standing.value_or(TOverwriteAnswer::RenameAll)) {
        case TOverwriteAnswer::ReplaceAll:
        case TOverwriteAnswer::ReplaceThis:
            target.Mode = TPublishMode::Replace;
            break;
        case TOverwriteAnswer::RenameAll:
        case TOverwriteAnswer::RenameThis:
            target.RenameWhenTaken = true;
            target.RenameBase = m_job.SaveFileNameFor(m_photos[position], position, true);
            break;
        case TOverwriteAnswer::SkipThis:
        case TOverwriteAnswer::SkipAll:
        case TOverwriteAnswer::Closed:
            break;
    }
    return target;
}

TResultTarget TBatchRun::RenamedTarget(int position) {
    const QString base = m_job.SaveFileNameFor(m_photos[position], position, true);
    return TResultTarget{ReserveFreeName(base), TPublishMode::NeverReplace, true, base};
}

TOverwriteAnswer TBatchRun::ConflictAnswer(const QString& existing) {
    const TOverwriteAnswer answer =
        m_standing ? *m_standing
                   : (m_question ? m_question->Ask(existing) : TOverwriteAnswer::Closed);
    // An answer for this photo only is forgotten at once: the next conflict asks again.
    m_standing = IsStandingAnswer(answer) ? std::optional(answer) : std::nullopt;
    return answer;
}

void TBatchRun::StoreStandingAnswer() {
    m_job.ReplaceFiles = m_standing ? ReplaceFilesCode(*m_standing) : -1;
}

QString TBatchRun::ReserveFreeName(const QString& wanted) {
    QString name = wanted;
    for (int n = 2; ExistsOnDisk(name) || !m_names.TryReserve(name); ++n)
        name = NumberedName(wanted, n);
    return name;
}
