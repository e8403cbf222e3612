#pragma once

// Where the help menu's "Справка" leads: the Russian help pages in the program's data folder
// (beside the program in the build folder), opened in the browser through OpenURL.

#include <QString>

// "<program folder>/help/index.html".
QString HelpFilePath(const QString& programFolder);
// The same for the running program's data folder.
QString HelpFilePath();
