#pragma once

#include <QString>
#include <optional>

// The canvas sides the canvas dialog accepts.
namespace TCanvasSide {

inline constexpr int Min = 1;
inline constexpr int Max = 10000;
// Taken when the text is not a whole number.
inline constexpr int Default = 256;

inline const QString OutOfRangeMessage =
    QStringLiteral("Ширина и высота холста должны быть от 1 до 10000 пикселей.");

// The side a field's text asks for: the whole number it holds, Default when it holds none
// (empty text, letters, fractions), empty when it is a whole number outside Min..Max.
std::optional<int> FromText(const QString& text);

}  // namespace TCanvasSide
