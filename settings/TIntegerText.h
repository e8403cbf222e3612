#pragma once

// Integers stored as text (project files, the resize settings): an optional sign and decimal
// digits, surrounding blanks allowed, within the 32-bit range. Anything else is not a number.

#include <QStringView>
#include <optional>

std::optional<int> ParseIntegerText(QStringView text);
