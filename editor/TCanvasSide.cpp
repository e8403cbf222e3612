#include "TCanvasSide.h"

#include <QRegularExpression>

namespace TCanvasSide {

std::optional<int> FromText(const QString& text) {
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!wholeNumber.match(trimmed).hasMatch()) return Default;
    bool ok = false;
    const qlonglong value = trimmed.toLongLong(&ok);
    // Too many digits for any number is as far out of range as a number gets.
    if (!ok || value < Min || value > Max) return std::nullopt;
    return int(value);
}

}  // namespace TCanvasSide
