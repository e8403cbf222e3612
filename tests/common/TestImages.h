#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "TBitmap32.h"

namespace testing_tessary {

// Folder of the public image test suites; empty when this machine has none.
inline QString TestDataDir() {
    if (const char* env = std::getenv("TESSARY_TESTDATA"); env && *env)
        return QString::fromUtf8(env);
    return QStringLiteral(TESSARY_TESTDATA_DIR);
}

inline std::string Hex(TColor32 c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", c);
    return buf;
}

// Whether the colour of a pixel that is fully transparent in both bitmaps counts: a format that
// stores no colour there may give any.
enum class TTransparentColour { Compare, Ignore };

// Compares two bitmaps channel by channel within `tolerance`; names the first differing pixel.
inline ::testing::AssertionResult BitmapsNear(
    const TBitmap32& a, const TBitmap32& b, int tolerance,
    TTransparentColour transparent = TTransparentColour::Compare) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return ::testing::AssertionFailure() << "sizes differ: " << a.Width() << "x" << a.Height()
                                             << " vs " << b.Width() << "x" << b.Height();
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const TColor32 p = a.Pixel(x, y), q = b.Pixel(x, y);
            if (transparent == TTransparentColour::Ignore && AlphaComponent(p) == 0 &&
                AlphaComponent(q) == 0)
                continue;
            for (int s = 0; s < 32; s += 8) {
                const int d = int((p >> s) & 0xFF) - int((q >> s) & 0xFF);
                if (d > tolerance || d < -tolerance)
                    return ::testing::AssertionFailure()
                           << "first difference at (" << x << ", " << y << "): " << Hex(p) << " vs "
                           << Hex(q) << " (tolerance " << tolerance << ")";
            }
        }
    return ::testing::AssertionSuccess();
}

// Peak signal-to-noise ratio of the colour channels of two bitmaps of one size, in dB; 99 for
// identical colours. For pictures a lossy codec decided, where an exact comparison cannot hold.
inline double Psnr(const TBitmap32& a, const TBitmap32& b) {
    double sum = 0;
    const std::size_t n = std::size_t(a.Width()) * std::size_t(a.Height());
    for (std::size_t i = 0; i < n; ++i)
        for (int s = 0; s < 24; s += 8) {
            const double d = double((a.Bits()[i] >> s) & 0xFF) - double((b.Bits()[i] >> s) & 0xFF);
            sum += d * d;
        }
    return sum == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 * 3.0 * double(n) / sum);
}

}  // namespace testing_tessary
