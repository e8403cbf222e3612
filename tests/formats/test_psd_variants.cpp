// PSD layouts the public files do not cover (16-bit run-length, CMYK, greyscale in both
// depths), written by ImageMagick from one picture and read back by our reader.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "FormatTestSupport.h"

using namespace testing_tessary;

namespace {

// One row of the variant table: the name used for the test, the convert options that make the PSD,
// the options that make the comparison picture in the same colour space, and the largest channel
// difference PicturesNear may accept.
struct TPsdVariant {
    const char* Name;
    const char* Options;    // ImageMagick options, separated by spaces
    const char* Reference;  // what ImageMagick makes of the picture in that colour space
    int Tolerance;
};

// Lets gtest print a parameter by its name in test output and failure messages, rather than as raw
// bytes.
void PrintTo(const TPsdVariant& v, std::ostream* os) {
    *os << v.Name;
}

// Holds the path of the convert executable and one temporary folder per case; every file a case
// writes goes into that folder, which goes away with the fixture.
class PsdVariants : public ::testing::TestWithParam<TPsdVariant> {
protected:
    // GTEST_SKIP in SetUp skips the test body, so a machine without the tool skips these cases
    // instead of failing them.
    void SetUp() override {
        m_convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
        if (m_convert.isEmpty()) GTEST_SKIP() << "ImageMagick is not installed";
        ASSERT_TRUE(m_dir.isValid());
    }

    // Counts as success only when the process finished within 60 seconds and exited with code 0; a
    // timeout, a failed start or any other exit code returns false.
    bool Convert(const QStringList& arguments) {
        QProcess process;
        process.start(m_convert, arguments);
        return process.waitForFinished(60000) && process.exitCode() == 0;
    }

    QString m_convert;
    QTemporaryDir m_dir;
};

// Many distinct colours, so that ImageMagick keeps the picture in true colour.
TBitmap32 Colourful(int w, int h) {
    TBitmap32 b(w, h);
    // Example: pixel (10, 3) gets red 60, green 24 and blue 30. At 41 x 31 red and green reach at
    // most 240, so the uint8_t casts never wrap.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(
                x, y,
                Color32(std::uint8_t(x * 6), std::uint8_t(y * 8), std::uint8_t((x * y) % 251)));
    return b;
}

TEST_P(PsdVariants, ReadLikeImageMagickReadsThem) {
    const TPsdVariant& v = GetParam();
    const QString source = m_dir.filePath(QStringLiteral("source.png"));
    ASSERT_EQ(SaveBitmap32ToFileEx(Colourful(41, 31), source, -1).Outcome, TSaveOutcome::Written);
    const QString psd = m_dir.filePath(QStringLiteral("variant.psd"));
    const QString reference = m_dir.filePath(QStringLiteral("reference.png"));
    // Split on single spaces, so each option and each value becomes its own argument. Table
    // strings therefore must not hold doubled spaces or quoted values.
    const QStringList options = QString::fromLatin1(v.Options).split(QLatin1Char(' '));
    ASSERT_TRUE(Convert(QStringList{source} + options + QStringList{psd}));
    const QStringList toReference = QString::fromLatin1(v.Reference).split(QLatin1Char(' '));
    // The reference is made from the same source through the same colour space and then back to
    // sRGB as a 32-bit PNG. The reader is thus compared with convert's own reading of that colour
    // space, not with the source.
    ASSERT_TRUE(Convert(QStringList{source} + toReference +
                        QStringList{QStringLiteral("-colorspace"), QStringLiteral("sRGB"),
                                    QStringLiteral("PNG32:") + reference}));
    TBitmap32 loaded;
    ASSERT_EQ(LoadFile(loaded, psd), QString());
    EXPECT_TRUE(PicturesNear(loaded, LoadReference(reference), v.Tolerance));
}

// The lambda names each case by its Name field. Tolerances grow from 0 for 8-bit RGB to 2 for
// CMYK, where the round trip through another colour space rounds.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PsdVariants,
    ::testing::Values(
        TPsdVariant{"rgb8_rle", "-compress RLE", "-depth 8", 0},
        TPsdVariant{"rgb8_raw", "-compress None", "-depth 8", 0},
        TPsdVariant{"rgb16_rle", "-depth 16 -compress RLE", "-depth 8", 1},
        TPsdVariant{"rgb16_raw", "-depth 16 -compress None", "-depth 8", 1},
        TPsdVariant{"grey8_rle", "-colorspace Gray -compress RLE", "-colorspace Gray", 1},
        TPsdVariant{"grey16_raw", "-colorspace Gray -depth 16 -compress None", "-colorspace Gray",
                    1},
        TPsdVariant{"cmyk8_rle", "-colorspace CMYK -compress RLE", "-colorspace CMYK", 2},
        TPsdVariant{"cmyk16_raw", "-colorspace CMYK -depth 16 -compress None", "-colorspace CMYK",
                    2}),
    [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
