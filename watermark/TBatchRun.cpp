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

// The name with "_n" before its extension.
QString Numbered(const QString& path, int n) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const qsizetype stemEnd = path.size() - name.size() + (dot < 0 ? name.size() : dot);
    return path.left(stemEnd) + QLatin1Char('_') + QString::number(n) + path.mid(stemEnd);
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

// Paths as the file system compares them.
QString PathKey(const QString& path) {
#ifdef Q_OS_WIN
    return path.toLower();
#else
    return path;
#endif
}

TPhotoReport SavedOutcome(const TPhotoReport& report, const TSaveResult& saved) {
    switch (saved.Outcome) {
        case TSaveOutcome::Written:
            return Outcome(report, TPhotoOutcome::Written);
        case TSaveOutcome::NoWriter:
            return Outcome(report, TPhotoOutcome::NotWritten, NoWriterReason(report.TargetPath));
        case TSaveOutcome::Failed:
            break;
    }
    return Outcome(report, TPhotoOutcome::NotWritten, saved.Error);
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
    if (settings.NeedResize && settings.ResizeW > 0 && settings.ResizeH > 0) {
        ResizeBitmap32(&picture, settings.ResizeW, settings.ResizeH, settings.Proportional,
                       TCombine{cmCopy});
    }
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
        if (const auto kept = MarkJpegInPlace(settings, watermark, job.ImagePath, job.TargetPath))
            return SavedOutcome(report, *kept);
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
        return SavedOutcome(report, SaveResult(settings, canvas, job.TargetPath));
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
      m_standing(AnswerFromReplaceFiles(job.ReplaceFiles)),
      m_workers(std::max(1, QThread::idealThreadCount())),
      m_budget(DefaultMemoryBudget()),
      m_watermark(job.TakePreparedWatermark()) {
    m_photos.reserve(job.WTCount());
    for (const auto& photo : job.WaterMarks) m_photos << photo->ImagePath;
}

TBatchReport TBatchRun::RunAll() {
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
        const std::optional<QString> target = ResolveTarget(i, skipped);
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
    TBatchReport report;
    TPhotoReport skipped;
    if (!AdmissibleMemory(position, skipped)) {
        report.Photos.push_back(skipped);
        return report;
    }
    const std::optional<QString> target = ResolveTarget(position, skipped);
    report.Photos.push_back(target ? Process(position, *target) : skipped);
    StoreStandingAnswer();
    return report;
}

TPhotoReport TBatchRun::Process(int position, const QString& target) {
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

TPhotoJob TBatchRun::MakeJob(int position, const QString& target) {
    TPhotoJob job;
    job.Index = position;
    job.ImagePath = m_photos[position];
    job.TargetPath = target;
    // Drawn here, in photo order, so a run's patterns follow from the shared generator's seed.
    job.Seed = NextPhotoSeed();
    return job;
}

const TBitmap32& TBatchRun::Watermark() {
    if (!m_watermark) m_watermark = m_job.LoadWatermarkSource(m_writeTextFile);
    return *m_watermark;
}

std::optional<QString> TBatchRun::ResolveTarget(int position, TPhotoReport& skipped) {
    skipped.Index = position;
    skipped.ImagePath = m_photos[position];
    QString name = m_job.SaveFileNameFor(m_photos[position], position, false);
    skipped.TargetPath = name;
    if (name.isEmpty()) {
        skipped = Outcome(skipped, TPhotoOutcome::NotWritten, QStringLiteral("no target folder"));
        return std::nullopt;
    }
    if (IsTaken(name)) {
        const QString newName = m_job.SaveFileNameFor(m_photos[position], position, true);
        switch (ConflictAnswer(name)) {
            case TOverwriteAnswer::ReplaceAll:
            case TOverwriteAnswer::ReplaceThis:
                // A result of this run is never replaced, whatever the standing answer.
                if (m_reserved.contains(PathKey(name))) name = FreeName(newName);
                break;
            case TOverwriteAnswer::RenameAll:
            case TOverwriteAnswer::RenameThis:
                name = FreeName(newName);
                break;
            case TOverwriteAnswer::SkipThis:
            case TOverwriteAnswer::SkipAll:
            case TOverwriteAnswer::Closed:
                skipped = Outcome(skipped, TPhotoOutcome::Skipped,
                                  QStringLiteral("the target file exists"));
                return std::nullopt;
        }
    }
    Reserve(name);
    return name;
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

QString TBatchRun::FreeName(const QString& wanted) const {
    QString name = wanted;
    for (int n = 2; IsTaken(name); ++n) name = Numbered(wanted, n);
    return name;
}

bool TBatchRun::IsTaken(const QString& path) const {
    return m_reserved.contains(PathKey(path)) || QFileInfo(path).exists() ||
           QFileInfo(path).isSymLink();
}

void TBatchRun::Reserve(const QString& path) {
    m_reserved.insert(PathKey(path));
}
