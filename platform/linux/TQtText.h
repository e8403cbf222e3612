#pragma once

// Conversions between the seam's plain types and Qt's, for the Linux side only (paths:
// PathToQString and QStringToPath).

#include <QString>
#include <string>
#include <string_view>

#include "TPathText.h"

namespace tplatform {

inline QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

inline std::u16string ToU16(const QString& text) {
    return text.toStdU16String();
}

}  // namespace tplatform
