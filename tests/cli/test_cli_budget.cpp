// tessary-cli with a watermark picture that cannot be read, and with photos beyond the memory
// budget.
#include <gtest/gtest.h>

#include <QFile>

#include "TCliFixture.h"
#include "TJobSetup.h"

namespace {

// The exit code the test expects when the watermark picture cannot be read; it is checked again in
// the loop below.
constexpr int kBadInput = 2;
// The exit code the test expects when one photo is refused and the others are still processed.
constexpr int kPhotoFailed = 1;

using CliWatermarkCheck = TCliFixture;

// The photo itself is fine, so the refusal can only come from the watermark picture the project
// names.
TEST_F(CliWatermarkCheck, UnreadablePictureRefusesTheRun) {
    const QString photo = MakePhoto(QStringLiteral("a.png"), 40, 30, Qt::blue);
    MakeLogo();
    QFile logo(In(QStringLiteral("logo.png")));
    ASSERT_TRUE(logo.open(QIODevice::ReadOnly));
    const QByteArray png = logo.readAll();
    logo.close();
    // Two broken pictures are tried: the real logo PNG cut to half its bytes, and an empty file.
    for (const QByteArray& bytes : {png.left(png.size() / 2), QByteArray()}) {
        // Tags any failure with the byte count, so it is clear which of the two broken pictures
        // failed.
        SCOPED_TRACE(bytes.size());
        const QString picture = MakeFile(In(QStringLiteral("broken.png")), bytes);
        const QString project = MakeProject({photo}, {{QStringLiteral("ImageFile"), picture}});
        const TCliResult result = Run({QStringLiteral("apply"), project});
        EXPECT_EQ(result.ExitCode, kBadInput);
        // The expected text comes from the program's own message helper and is trimmed, then
        // looked for as a substring of standard error.
        EXPECT_TRUE(
            result.Err.contains(TApplyMessages::BadPictureMessage(picture, QString()).trimmed()))
            << result.Err.toStdString();
        EXPECT_TRUE(result.Out.isEmpty());
        // No output at all shows that the run is refused before any photo is processed, not after
        // some were written.
        EXPECT_TRUE(OutputFiles().isEmpty());
    }
}

using CliMemoryBudget = TCliFixture;

TEST_F(CliMemoryBudget, APhotoBeyondTheBudgetIsRefusedAndTheOthersWritten) {
    MakeLogo();
    // 1 MiB holds the small photos (about 10 KiB each), not the large one (about 9 MiB).
    const QStringList photos = {MakePhoto(QStringLiteral("a.png"), 40, 30, Qt::blue),
                                MakePhoto(QStringLiteral("large.png"), 1000, 1000, Qt::blue),
                                MakePhoto(QStringLiteral("b.png"), 40, 30, Qt::blue)};
    // The variable is set only around this one run and cleared right after, so later tests do not
    // run under a 1 MiB budget.
    qputenv("TESSARY_MEMORY_BUDGET_MIB", "1");
    const TCliResult result = Run({QStringLiteral("apply"), MakeProject(photos),
                                   QStringLiteral("--jobs"), QStringLiteral("2")});
    qunsetenv("TESSARY_MEMORY_BUDGET_MIB");
    EXPECT_EQ(result.ExitCode, kPhotoFailed);
    // Only the photo that is too large is missing: the small ones on either side of it in the list
    // are still written.
    EXPECT_EQ(OutputFiles(), QStringList({QStringLiteral("a.png"), QStringLiteral("b.png")}));
    EXPECT_TRUE(result.Out.contains(QStringLiteral("large.png")));
    EXPECT_TRUE(result.Out.contains(
        QStringLiteral("too large for the memory budget: needs 9 MiB, budget 1 MiB")))
        << result.Out.toStdString();
}

}  // namespace
