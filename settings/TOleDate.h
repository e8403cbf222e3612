#pragma once

// The settings store keeps date-times as OLE Automation dates: days since 30 December 1899
// 00:00 as a double, the time of day as the fraction, in local time. Before that day the
// whole part counts backwards while the fraction still counts forwards (-1.25 is
// 29 December 1899 06:00).

#include <QDateTime>
#include <optional>

// The OLE date of a local date-time (to the millisecond).
double ToOleDate(const QDateTime& dateTime);

// The local date-time of an OLE date; empty when it is not a finite number within the years
// 100 to 9999.
std::optional<QDateTime> FromOleDate(double oleDate);
