/*
 * Builds the failure message from a batch report. Only photos that were unreadable or not written
 * count. The first kListedFailures of them get a line each, and the rest are summed up in one
 * count line.
 */
#include "TBatchFailures.h"

#include <QFileInfo>

namespace {

bool Failed(const TPhotoReport& photo) {
    return photo.Outcome == TPhotoOutcome::Unreadable || photo.Outcome == TPhotoOutcome::NotWritten;
}

QString FailureLine(const TPhotoReport& photo) {
    QString line = QFileInfo(photo.ImagePath).fileName() + QStringLiteral(" — ");
    line += photo.Outcome == TPhotoOutcome::Unreadable ? QStringLiteral("не удалось прочитать")
                                                       : QStringLiteral("не удалось записать");
    // The engine's own words, for the user who needs to know more.
    if (!photo.Reason.isEmpty()) line += QStringLiteral(" (") + photo.Reason + u')';
    return line;
}

}  // namespace

QString BatchFailureMessage(const TBatchReport& report) {
    QStringList lines;
    int failed = 0;
    for (const TPhotoReport& photo : report.Photos) {
        if (!Failed(photo)) continue;
        // Counting goes on past the limit, so the header and the tail stay exact: with 20
        // failures, 15 lines are listed and the tail counts 5 more.
        if (++failed <= kListedFailures) lines << FailureLine(photo);
    }
    if (failed == 0) return {};
    if (failed > kListedFailures)
        lines << QStringLiteral("…и ещё %1").arg(failed - kListedFailures);
    return QStringLiteral("Не удалось сохранить изображения: %1 из %2.\n\n")
               .arg(failed)
               .arg(report.Photos.size()) +
           lines.join(u'\n');
}
