#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <cstdlib>
#include <string>

#include "TBitmap32.h"

namespace testing_tessary {

// Folder of the public image test suites; empty when this machine has none.
inline QString TestDataDir()
{
    if (const char* env = std::getenv("TESSARY_TESTDATA"); env && *env) return QString::fromUtf8(env);
    return QStringLiteral(TESSARY_TESTDATA_DIR);
}

inline std::string Hex(TColor32 c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", c);
    return buf;
}

// Compares two bitmaps channel by channel within `tolerance`; names the first differing pixel.
inline ::testing::AssertionResult BitmapsNear(const TBitmap32& a, const TBitmap32& b, int tolerance)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return ::testing::AssertionFailure() << "sizes differ: " << a.Width() << "x" << a.Height()
                                             << " vs " << b.Width() << "x" << b.Height();
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            TColor32 p = a.Pixel(x, y), q = b.Pixel(x, y);
            for (int s = 0; s < 32; s += 8) {
                int d = int((p >> s) & 0xFF) - int((q >> s) & 0xFF);
                if (d > tolerance || d < -tolerance)
                    return ::testing::AssertionFailure()
                           << "first difference at (" << x << ", " << y << "): " << Hex(p)
                           << " vs " << Hex(q) << " (tolerance " << tolerance << ")";
            }
        }
    return ::testing::AssertionSuccess();
}

}  // namespace testing_tessary
