// Our writers: what they write loads back, and ImageMagick, as an independent reader, opens it
// with the same pixels.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>

#include "FormatTestSupport.h"

using namespace testing_tessary;

namespace {

// Colour gradients, flat areas, and alpha from 0 to 255 along the top rows.
TBitmap32 TestPicture(int w, int h) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            TColor32 c = Color32(std::uint8_t(x * 255 / (w - 1)), std::uint8_t(y * 255 / (h - 1)),
                                 (x / 8 + y / 8) % 2 ? 200 : 40);
            if (y < 4) c = SetAlpha(c, std::uint8_t(x * 255 / (w - 1)));
            b.SetPixel(x, y, c);
        }
    return b;
}

enum class TAlphaKept { Full, Binary, None };

struct TWriterCase {
    const char* Extension;
    TAlphaKept Alpha;
    double MaxMeanError;  // per channel, over opaque pixels
    int AlphaTolerance;   // lossy codecs code alpha lossily too
    bool MagickAlpha;     // ImageMagick 6 reads no alpha from HEIF and AVIF
};

void PrintTo(const TWriterCase& c, std::ostream* os) {
    *os << c.Extension;
}

// The picture as the format can hold it.
TBitmap32 Expected(const TBitmap32& source, TAlphaKept alpha) {
    TBitmap32 b;
    b.Assign(source);
    const std::size_t n = std::size_t(b.Width()) * std::size_t(b.Height());
    for (std::size_t i = 0; i < n; ++i) {
        TColor32& c = b.Bits()[i];
        if (alpha == TAlphaKept::None) c = SetAlpha(c, 255);
        if (alpha == TAlphaKept::Binary) c = AlphaComponent(c) < 128 ? 0 : SetAlpha(c, 255);
    }
    return b;
}

// Mean colour error over pixels opaque in both; alpha must match within `alphaTolerance`.
::testing::AssertionResult Close(const TBitmap32& got, const TBitmap32& want, double maxMean,
                                 int alphaTolerance) {
    if (got.Width() != want.Width() || got.Height() != want.Height())
        return ::testing::AssertionFailure() << "size " << got.Width() << "x" << got.Height();
    double sum = 0;
    std::size_t count = 0;
    for (int y = 0; y < got.Height(); ++y)
        for (int x = 0; x < got.Width(); ++x) {
            const TColor32 g = got.Pixel(x, y), w = want.Pixel(x, y);
            if (std::abs(int(AlphaComponent(g)) - int(AlphaComponent(w))) > alphaTolerance)
                return ::testing::AssertionFailure()
                       << "alpha at (" << x << ", " << y << "): " << Hex(g) << " vs " << Hex(w);
            if (AlphaComponent(w) != 255) continue;
            for (int s = 0; s < 24; s += 8)
                sum += std::abs(int((g >> s) & 0xFF) - int((w >> s) & 0xFF));
            count += 3;
        }
    const double mean = count ? sum / double(count) : 0;
    if (mean > maxMean) return ::testing::AssertionFailure() << "mean colour error " << mean;
    return ::testing::AssertionSuccess();
}

class FormatWriters : public ::testing::TestWithParam<TWriterCase> {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Path() const {
        return m_dir.filePath(QStringLiteral("out") + QString::fromUtf8(GetParam().Extension));
    }

    QTemporaryDir m_dir;
};

TEST_P(FormatWriters, WrittenFileLoadsBack) {
    const TWriterCase& c = GetParam();
    const TBitmap32 source = TestPicture(67, 41);  // odd sizes catch row padding faults
    const TSaveResult saved = SaveBitmap32ToFileEx(source, Path(), -1);
    ASSERT_EQ(saved.Outcome, TSaveOutcome::Written) << saved.Error.toStdString();
    TBitmap32 loaded;
    ASSERT_EQ(LoadFile(loaded, Path()), QString());
    EXPECT_TRUE(Close(loaded, Expected(source, c.Alpha), c.MaxMeanError, c.AlphaTolerance));
}

TEST_P(FormatWriters, ImageMagickReadsTheSamePicture) {
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty()) GTEST_SKIP() << "ImageMagick is not installed";
    const TWriterCase& c = GetParam();
    const TBitmap32 source = TestPicture(67, 41);
    ASSERT_EQ(SaveBitmap32ToFileEx(source, Path(), -1).Outcome, TSaveOutcome::Written);
    // Frame 0 is the merged picture of a PSD; the other formats have only that one.
    const QString png = m_dir.filePath(QStringLiteral("magick.png"));
    QProcess process;
    process.start(convert, {Path() + QStringLiteral("[0]"), QStringLiteral("PNG32:") + png});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const TBitmap32 magick = LoadReference(png);
    // ImageMagick un-blends the white matte of the PSD's merged picture from 8-bit values, so
    // faint pixels come back with rounding error: only alpha and opaque colours are compared.
    const TAlphaKept alpha = c.MagickAlpha ? c.Alpha : TAlphaKept::None;
    EXPECT_TRUE(Close(magick, Expected(source, alpha), c.MaxMeanError, c.AlphaTolerance));
}

INSTANTIATE_TEST_SUITE_P(Writers, FormatWriters,
                         ::testing::Values(TWriterCase{".psd", TAlphaKept::Full, 0, 0, true},
                                           TWriterCase{".tga", TAlphaKept::Full, 0, 0, true},
                                           TWriterCase{".jp2", TAlphaKept::Full, 0, 0, true},
                                           TWriterCase{".j2k", TAlphaKept::Full, 0, 0, true},
                                           TWriterCase{".pcx", TAlphaKept::None, 0, 0, true},
                                           TWriterCase{".dcx", TAlphaKept::None, 0, 0, true},
                                           TWriterCase{".gif", TAlphaKept::Binary, 12, 0, true},
                                           TWriterCase{".heic", TAlphaKept::Full, 6, 24, false},
                                           TWriterCase{".avif", TAlphaKept::Full, 6, 24, false}),
                         [](const auto& row) { return std::string(row.param.Extension + 1); });

// A PSD keeps partly transparent colours through the white matte of its merged picture.
TEST(PsdWriter, PartlyTransparentColoursSurvive) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.psd"));
    TBitmap32 source(4, 1);
    source.SetPixel(0, 0, Color32(255, 0, 0, 128));
    source.SetPixel(1, 0, Color32(10, 200, 30, 200));
    source.SetPixel(2, 0, Color32(0, 0, 255, 0));
    source.SetPixel(3, 0, Color32(90, 90, 90, 255));
    ASSERT_EQ(SaveBitmap32ToFileEx(source, path, 300).Outcome, TSaveOutcome::Written);
    TBitmap32 loaded;
    ASSERT_EQ(LoadFile(loaded, path), QString());
    EXPECT_TRUE(PicturesNear(loaded, source, 2));
}

}  // namespace
