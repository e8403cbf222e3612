#pragma once

// Ctrl+C or SIGTERM during a run: the first one sets the stop flag (the photos in flight are
// finished, no more are started); a second one ends the program at once, as usual.
void InstallInterruptHandler();
bool Interrupted();
// The exit code that tells which signal stopped the run (128 + its number: 130, 143).
int InterruptedExitCode();
