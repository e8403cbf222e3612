/*
 * Packs and unpacks 32-bit colours by shifts and byte truncation: alpha in bits 24 to 31, then
 * red, green and blue.
 */
#pragma once

#include <cstdint>

// 32-bit colour: alpha in the top byte, then red, green, blue; not premultiplied.
using TColor32 = std::uint32_t;

constexpr std::uint8_t AlphaComponent(TColor32 c) {
    return static_cast<std::uint8_t>(c >> 24);
}
constexpr std::uint8_t RedComponent(TColor32 c) {
    return static_cast<std::uint8_t>(c >> 16);
}
constexpr std::uint8_t GreenComponent(TColor32 c) {
    return static_cast<std::uint8_t>(c >> 8);
}
constexpr std::uint8_t BlueComponent(TColor32 c) {
    return static_cast<std::uint8_t>(c);
}

// Alpha defaults to 255, so Color32(255, 0, 0) gives opaque red, 0xFFFF0000.
constexpr TColor32 Color32(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return (TColor32(a) << 24) | (TColor32(r) << 16) | (TColor32(g) << 8) | TColor32(b);
}

// Keeps the colour bits and replaces only the top byte.
constexpr TColor32 SetAlpha(TColor32 c, std::uint8_t a) {
    return (c & 0x00FFFFFFu) | (TColor32(a) << 24);
}

constexpr TColor32 clBlack32 = 0xFF000000u;
constexpr TColor32 clWhite32 = 0xFFFFFFFFu;
constexpr TColor32 clTransparent32 = 0x00000000u;
