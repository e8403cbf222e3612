#pragma once

#include <QString>
#include <vector>

enum class TPhotoOutcome {
    Written,     // TargetPath holds the result
    Skipped,     // the user's answer to a name conflict (or no one to ask)
    Unreadable,  // the photo could not be read; Reason holds the loader's text
    NotWritten,  // drawn but not written; Reason says why
};

struct TPhotoReport {
    int Index = -1;
    QString ImagePath;
    TPhotoOutcome Outcome = TPhotoOutcome::NotWritten;
    QString TargetPath;
    QString Reason;
};

// What a run did, one entry per photo it reached, in photo order.
struct TBatchReport {
    std::vector<TPhotoReport> Photos;
    bool Cancelled = false;  // the stop flag ended the run before every photo was reached
};
