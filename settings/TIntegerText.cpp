/*
 * Parses a signed decimal integer by hand, digit by digit, and rejects any other character, an
 * empty or sign-only text, and values outside int.
 */
#include "TIntegerText.h"

std::optional<int> ParseIntegerText(QStringView text) {
    const QStringView trimmed = text.trimmed();
    qsizetype pos = 0;
    bool negative = false;
    if (!trimmed.isEmpty() && (trimmed[0] == u'-' || trimmed[0] == u'+')) {
        negative = trimmed[0] == u'-';
        pos = 1;
    }
    if (pos >= trimmed.size()) return std::nullopt;
    qint64 value = 0;
    for (; pos < trimmed.size(); ++pos) {
        const char16_t c = trimmed[pos].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
        // Checked at every digit so qint64 cannot overflow; 2147483648 is let through so that
        // "-2147483648" gives INT_MIN.
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    // Rejects "2147483648" and "+2147483648".
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<int>(value);
}
