// Inputs that once crashed, hung or exhausted memory in a reader, kept in regressions/: each is
// refused cleanly now, at full size and at the photo list's reduced scale, and leaves the
// caller's bitmap as it was.
#include <gtest/gtest.h>

#include <QDir>

#include "CodecTestSupport.h"

using namespace testing_tessary;

TEST(FuzzRegressions, EveryFileIsRefusedCleanly) {
    const QDir dir(QStringLiteral(TESSARY_SOURCE_DIR "/tests/codecs/regressions"));
    const QStringList files = dir.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir.filePath(name);
        for (const QSize hint : {QSize(-1, -1), QSize(100, 80)}) {
            TBitmap32 b(2, 2);
            b.Clear(Color32(9, 9, 9));
            EXPECT_FALSE(Load(b, path, hint.width(), hint.height()).isEmpty());
            EXPECT_EQ(QSize(b.Width(), b.Height()), QSize(2, 2));
            EXPECT_EQ(b.Pixel(1, 1), Color32(9, 9, 9));
        }
        QSize size;
        QString error;
        ReadPictureSize(path, size, error);  // may know the size, must not crash
    }
}
