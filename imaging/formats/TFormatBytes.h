#pragma once

#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "TPictureCodec.h"

// Bounds-checked reading of a file's bytes for the readers of this folder. Every read
// either succeeds completely or reports failure; nothing reads past the end.

inline std::uint16_t Le16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}
inline std::uint32_t Le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
inline std::uint16_t Be16(const std::uint8_t* p) {
    return std::uint16_t((p[0] << 8) | p[1]);
}
inline std::uint32_t Be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}
inline std::uint64_t Be64(const std::uint8_t* p) {
    return (std::uint64_t(Be32(p)) << 32) | Be32(p + 4);
}

// A read position inside a byte view.
class TByteCursor {
public:
    explicit TByteCursor(TByteView view) : m_view(view) {}

    std::size_t Pos() const { return m_pos; }
    std::size_t Remaining() const { return m_view.Size - m_pos; }
    bool Has(std::size_t n) const { return n <= Remaining(); }
    bool Seek(std::size_t pos) {
        if (pos > m_view.Size) return false;
        m_pos = pos;
        return true;
    }
    bool Skip(std::uint64_t n) {
        if (n > Remaining()) return false;
        m_pos += std::size_t(n);
        return true;
    }
    // The next n bytes, or null when fewer remain; the position moves past them.
    const std::uint8_t* Take(std::size_t n) {
        if (!Has(n)) return nullptr;
        const std::uint8_t* p = m_view.Data + m_pos;
        m_pos += n;
        return p;
    }
    bool U8(std::uint8_t& v) {
        return Read(v, 1, [](const std::uint8_t* p) { return *p; });
    }
    bool Be16(std::uint16_t& v) { return Read(v, 2, ::Be16); }
    bool Be32(std::uint32_t& v) { return Read(v, 4, ::Be32); }
    bool Be64(std::uint64_t& v) { return Read(v, 8, ::Be64); }
    bool Le16(std::uint16_t& v) { return Read(v, 2, ::Le16); }
    bool Le32(std::uint32_t& v) { return Read(v, 4, ::Le32); }

private:
    template <typename T, typename F>
    bool Read(T& v, std::size_t n, F decode) {
        const std::uint8_t* p = Take(n);
        if (!p) return false;
        v = T(decode(p));
        return true;
    }

    TByteView m_view;
    std::size_t m_pos = 0;
};

inline TByteView SubView(TByteView view, std::size_t offset, std::size_t size) {
    if (offset > view.Size) return {view.Data, 0};
    return {view.Data + offset, std::min(size, view.Size - offset)};
}

// Refuses sizes that are empty, negative or above the pixel limit, before any allocation.
inline bool CheckPictureSize(std::int64_t width, std::int64_t height, std::int64_t maxPixels,
                             QString& error) {
    if (width <= 0 || height <= 0) {
        error = QStringLiteral("invalid picture size (%1 x %2)").arg(width).arg(height);
        return false;
    }
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF || width * height > maxPixels) {
        error = QStringLiteral("picture too large (%1 x %2)").arg(width).arg(height);
        return false;
    }
    return true;
}

// A compressed stream of `bytes` bytes cannot produce more than bytes * maxRatio output units;
// refuses the declared size when it would need more (a decompression bomb or a cut file).
inline bool CheckExpansion(std::uint64_t declaredUnits, std::uint64_t bytes, std::uint64_t maxRatio,
                           QString& error) {
    if (declaredUnits / maxRatio > bytes) {
        error = QStringLiteral("the picture data is too short for its declared size");
        return false;
    }
    return true;
}

inline std::uint8_t Scale16To8(std::uint16_t v) {
    return std::uint8_t((v * 255u + 32767u) / 65535u);
}
