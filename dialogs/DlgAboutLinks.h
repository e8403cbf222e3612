#pragma once

// Where the help menu's "Справка" leads: the Russian help pages installed beside the program,
// opened in the browser through OpenURL.

#include <QString>

// "<program folder>/help/index.html".
QString HelpFilePath(const QString& programFolder);
// The same for the running program.
QString HelpFilePath();
