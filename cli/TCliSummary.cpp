/*
 * Turns a batch report into the run's counts, the text printed at the end and the process exit
 * code. Tally sorts each photo report by its outcome. SummaryText and ExitCodeFor both build on
 * Tally and add the photos that were left out as failures, so the printed failed count and the
 * exit code agree.
 */
#include "TCliSummary.h"

#include "TCliExitCode.h"

TRunTally Tally(const TBatchReport& report) {
    TRunTally tally;
    for (const TPhotoReport& photo : report.Photos) {
        // Unreadable and NotWritten both count as failed; an outcome not named here adds to no
        // count.
        switch (photo.Outcome) {
            case TPhotoOutcome::Written:
                ++tally.Written;
                break;
            case TPhotoOutcome::Skipped:
                ++tally.Skipped;
                break;
            case TPhotoOutcome::Unreadable:
            case TPhotoOutcome::NotWritten:
                ++tally.Failed;
                break;
        }
    }
    return tally;
}

QString SummaryText(const TBatchReport& report, int total, const QStringList& leftOut) {
    const TRunTally tally = Tally(report);
    QString text = QStringLiteral("written %1, skipped %2, failed %3\n")
                       .arg(tally.Written)
                       .arg(tally.Skipped)
                       .arg(tally.Failed + leftOut.size());
    for (const QString& path : leftOut)
        text += QStringLiteral("failed: %1: not found, left out\n").arg(path);
    for (const TPhotoReport& photo : report.Photos) {
        if (photo.Outcome != TPhotoOutcome::Unreadable &&
            photo.Outcome != TPhotoOutcome::NotWritten)
            continue;
        text += QStringLiteral("failed: %1: %2\n").arg(photo.ImagePath, photo.Reason);
    }
    // These are photos the run had but never reported on: with a total of 10 and 7 reports after a
    // stop, the line says 3 photos were not started.
    const int left = total - int(report.Photos.size());
    if (report.Cancelled && left > 0)
        text += QStringLiteral("interrupted: %1 photo(s) not started\n").arg(left);
    return text;
}

int ExitCodeFor(const TBatchReport& report, int leftOut, bool interrupted) {
    // A stop wins over failures: an interrupted run exits with kExitInterrupted even when photos
    // failed.
    if (interrupted || report.Cancelled) return kExitInterrupted;
    return Tally(report).Failed + leftOut > 0 ? kExitPhotoFailed : kExitOk;
}
