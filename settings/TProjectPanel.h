#pragma once

// Between a project file's values and the watermark panel's state.

#include "TJobSetup.h"
#include "TProjectData.h"

// Puts a project's values into the panel as opening a project does. A project that names
// neither source (WTTypeUse other than 1 or 2) leaves the source and its controls as they were;
// everything else is taken as stored, list positions unchecked (a position outside a list
// shows no item), the font size brought into the spinner's range when it is above it.
void PanelValuesFromProject(const TProjectData& project, TPanelValues& panel);

// The panel's values as a project keeps them; the photo list is left to the caller.
void PanelValuesToProject(const TPanelValues& panel, TProjectData& project);
