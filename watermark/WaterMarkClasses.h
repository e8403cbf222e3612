#pragma once

// The watermark engine: the job and its photos, the placements, the batch and the interfaces
// the batch talks through.
#include "IBatchProgress.h"
#include "IOverwriteQuestion.h"
#include "TBatchReport.h"
#include "TRandom.h"
#include "TWaterMark.h"
#include "TWaterMarkList.h"
#include "TWaterMarkSettings.h"
