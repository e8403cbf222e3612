#pragma once

// Ctrl+C during a run: the first one sets the stop flag (the photos in flight are finished, no
// more are started); a second one ends the program at once, as usual.
void InstallInterruptHandler();
bool Interrupted();
