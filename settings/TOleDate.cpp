/*
 * Converts between QDateTime and OLE dates through Julian day numbers counted from 30 December
 * 1899, with the time of day as milliseconds over a whole day.
 */
#include "TOleDate.h"

#include <cmath>

namespace {

constexpr double kMsPerDay = 86400000.0;
// 1 January 100 and 31 December 9999, the range OLE dates are defined for.
constexpr double kMinOleDate = -657434.0;
constexpr double kMaxOleDate = 2958466.0;

qint64 EpochJulianDay() {
    return QDate(1899, 12, 30).toJulianDay();
}

}  // namespace

double ToOleDate(const QDateTime& dateTime) {
    const QDateTime local = dateTime.toLocalTime();
    const qint64 days = local.date().toJulianDay() - EpochJulianDay();
    const double fraction = local.time().msecsSinceStartOfDay() / kMsPerDay;
    // Before the epoch the fraction is subtracted: 29 December 1899 06:00 is day -1 with 0.25,
    // giving -1.25.
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

std::optional<QDateTime> FromOleDate(double oleDate) {
    if (!std::isfinite(oleDate) || oleDate < kMinOleDate || oleDate >= kMaxOleDate)
        return std::nullopt;
    const double whole = std::trunc(oleDate);
    // The fraction's absolute value, so -1.25 gives day -1 at 06:00, the mirror of ToOleDate.
    auto ms = static_cast<qint64>(std::llround(std::fabs(oleDate - whole) * kMsPerDay));
    auto days = static_cast<qint64>(whole);
    // e.g. 0.99999999999 rounds to 86400000 ms and becomes day 1 at 00:00.
    if (ms >= static_cast<qint64>(kMsPerDay)) {  // rounding reached the next midnight
        ms -= static_cast<qint64>(kMsPerDay);
        days += 1;
    }
    const QDate date = QDate::fromJulianDay(EpochJulianDay() + days);
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
    return QDateTime(date, time, Qt::LocalTime);
}
