#pragma once

// The message after a batch that could not write every photo: one line per photo that was not
// written, with its reason. A batch that wrote everything (or whose photos the user chose to
// skip) ends silently.

#include <QString>

#include "TBatchReport.h"

// At most this many photos are listed; the rest are counted.
inline constexpr int kListedFailures = 15;

// Empty when nothing failed.
QString BatchFailureMessage(const TBatchReport& report);
