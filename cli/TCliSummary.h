#pragma once

#include <QString>

#include "TBatchReport.h"

struct TRunTally {
    int Written = 0;
    int Skipped = 0;
    int Failed = 0;
};

TRunTally Tally(const TBatchReport& report);

// Written, skipped and failed counts, each failure with its photo and reason, and how many
// photos a stop left out of `total`.
QString SummaryText(const TBatchReport& report, int total);

// 130 when interrupted, 1 when any photo failed, else 0.
int ExitCodeFor(const TBatchReport& report, bool interrupted);
