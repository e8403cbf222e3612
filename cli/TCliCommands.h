#pragma once

#include "TCliOptions.h"

// The two commands of tessary-cli; each returns the program's exit code (TCliExitCode.h).
int RunApply(const TCliOptions& options);
int RunPreview(const TCliOptions& options);
