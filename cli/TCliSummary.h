#pragma once

#include <QString>
#include <QStringList>

#include "TBatchReport.h"

struct TRunTally {
    int Written = 0;
    int Skipped = 0;
    int Failed = 0;
};

TRunTally Tally(const TBatchReport& report);

// Written, skipped and failed counts, then a line starting with "failed" for each failure with
// its photo and reason, and how many photos a stop left out of `total` (the photos the run
// had). Photos of the project that were not found (`leftOut`) were never run: they count as
// failed and each has its line.
QString SummaryText(const TBatchReport& report, int total, const QStringList& leftOut = {});

// 130 when interrupted, 1 when any photo failed or was not found, else 0.
int ExitCodeFor(const TBatchReport& report, int leftOut, bool interrupted);
