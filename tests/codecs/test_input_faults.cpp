// Hostile and unlucky inputs: what is not a regular file, data that is damaged or changes while it
// is read, a decoder that runs out of memory. Each fails that picture alone, with a reason a user
// can act on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImageReader>
#include <atomic>
#include <functional>
#include <thread>

#include "CodecTestSupport.h"
#include "TPictureBytes.h"

using namespace testing_tessary;

namespace {

// Noise: nearly all of its JPEG is scan data, so a cut lands there and not in the tables.
TBitmap32 NoiseBitmap(int w, int h) {
    TBitmap32 b(w, h);
    std::uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            b.SetPixel(x, y, Color32(seed >> 24, (seed >> 16) & 0xFF, (seed >> 8) & 0xFF));
        }
    return b;
}

QByteArray Le16(unsigned v) {
    return Bytes({int(v & 0xFF), int(v >> 8)});
}
QByteArray Le32(std::uint32_t v) {
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}

// A grey, uncompressed TIFF with its directory before its one strip, as scanners and cameras
// write them: cut short, the directory still names all of the strip.
QByteArray TiffWithDirectoryFirst(int w, int h) {
    const std::uint32_t entries = 9, dataOffset = 8 + 2 + entries * 12 + 4;
    QByteArray t = QByteArray("II") + Le16(42) + Le32(8) + Le16(entries);
    const auto entry = [&](unsigned tag, unsigned type, std::uint32_t value) {
        t += Le16(tag) + Le16(type) + Le32(1) + (type == 3 ? Le16(value) + Le16(0) : Le32(value));
    };
    entry(256, 3, w);  // width
    entry(257, 3, h);  // height
    entry(258, 3, 8);  // bits per sample
    entry(259, 3, 1);  // no compression
    entry(262, 3, 1);  // black is zero
    entry(273, 4, dataOffset);
    entry(277, 3, 1);  // samples per pixel
    entry(278, 3, h);  // rows per strip
    entry(279, 4, std::uint32_t(w * h));
    t += Le32(0);
    for (int i = 0; i < w * h; ++i) t += char(i % 251);
    return t;
}

class InputFaults : public ::testing::Test {
protected:
    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QByteArray Encoded(const TBitmap32& picture, const char* name) {
        const QString path = Path(name);
        EXPECT_TRUE(SaveBitmap32ToFile(&picture, path, -1));
        return ReadAll(path);
    }

    QTemporaryDir m_dir;
};

// Restores Qt's allocation limit, which is the whole process's.
class TAllocationLimit {
public:
    explicit TAllocationLimit(int mb) : m_old(QImageReader::allocationLimit()) {
        QImageReader::setAllocationLimit(mb);
    }
    ~TAllocationLimit() { QImageReader::setAllocationLimit(m_old); }

private:
    int m_old;
};

}  // namespace

TEST_F(InputFaults, FoldersFifosAndDevicesAreRefusedWithoutBlocking) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.jpg")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.jpg")).constData(), 0600), 0);
    for (const QString& path :
         {Path("folder.jpg"), Path("pipe.jpg"), QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        TBitmap32 b(3, 2);
        const TLoadResult r = LoadPicture(TLoadSource::File(path), {}, &b);
        EXPECT_EQ(r.Status, TLoadStatus::Failed);
        EXPECT_EQ(r.Reason, QStringLiteral("not a regular file"));
        EXPECT_EQ(b.Width(), 3);
        QSize size;
        QString error;
        EXPECT_FALSE(ReadPictureSize(path, size, error));
        EXPECT_EQ(error, QStringLiteral("not a regular file"));
    }
}

TEST_F(InputFaults, DamagedDataIsRefusedWithTheDecodersWords) {
    const QByteArray jpeg = Encoded(NoiseBitmap(96, 64), "whole.jpg");
    const QByteArray png = Encoded(NoiseBitmap(96, 64), "whole.png");
    const QByteArray tiff = TiffWithDirectoryFirst(64, 48);
    struct Case {
        const char* name;
        QByteArray whole;
        qsizetype cutTo;
        QString reason;  // the start of it
    } cases[] = {
        {"half.jpg", jpeg, jpeg.size() / 2, QStringLiteral("damaged: Premature end of JPEG file")},
        {"cut.png", png, png.size() * 3 / 4, QStringLiteral("damaged: ")},
        {"cut.tif", tiff, tiff.size() / 2, QStringLiteral("damaged: ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole, the same file loads: only the cut makes it fail.
        TBitmap32 whole;
        const TLoadResult good =
            LoadPicture(TLoadSource::Memory(c.whole, Path(c.name)), {}, &whole);
        EXPECT_TRUE(good.Ok() && good.Warning.isEmpty()) << good.Reason.toStdString();

        ASSERT_TRUE(WriteAll(Path(c.name), c.whole.left(c.cutTo)));
        TBitmap32 b(3, 2);
        b.Clear(Color32(1, 2, 3));
        const TLoadResult r = LoadPicture(TLoadSource::File(Path(c.name)), {}, &b);
        EXPECT_EQ(r.Status, TLoadStatus::Failed);
        EXPECT_TRUE(r.Reason.startsWith(c.reason)) << r.Reason.toStdString();
        EXPECT_EQ(b.Pixel(2, 1), Color32(1, 2, 3));
        EXPECT_EQ(Load(b, Path(c.name)), QStringLiteral("LoadPictureToBitmap32: ") + r.Reason);
    }
}

// Qt has no more to say than "Unknown error" for a PNG cut before its picture data.
TEST_F(InputFaults, APictureCutBeforeItsSizeIsKnownIsSaidToBeDamaged) {
    const QByteArray png = Encoded(NoiseBitmap(96, 64), "whole.png");
    ASSERT_TRUE(WriteAll(Path("head.png"), png.left(40)));
    QSize size;
    QString error;
    EXPECT_FALSE(ReadPictureSize(Path("head.png"), size, error));
    EXPECT_TRUE(error.contains(QStringLiteral("damaged"))) << error.toStdString();
}

TEST_F(InputFaults, AcceptingDamageGivesWhatCouldBeDecodedAndSaysSo) {
    const TBitmap32 source = NoiseBitmap(96, 64);
    const QByteArray jpeg = Encoded(source, "whole.jpg");
    TBitmap32 whole;
    ASSERT_EQ(Load(whole, Path("whole.jpg")), QString());
    ASSERT_TRUE(WriteAll(Path("half.jpg"), jpeg.left(jpeg.size() / 2)));

    TLoadOptions options;
    options.AcceptDamaged = true;
    TBitmap32 b;
    const TLoadResult r = LoadPicture(TLoadSource::File(Path("half.jpg")), options, &b);
    ASSERT_TRUE(r.Ok()) << r.Reason.toStdString();
    EXPECT_EQ(r.Warning, QStringLiteral("damaged: Premature end of JPEG file"));
    EXPECT_EQ(r.Size, QSize(96, 64));
    // The first rows were in the file: the same pixels as from the whole file.
    for (int x = 0; x < b.Width(); ++x) ASSERT_EQ(b.Pixel(x, 0), whole.Pixel(x, 0)) << x;
}

TEST_F(InputFaults, AFileThatChangesWhileItIsReadIsRefused) {
    const QByteArray jpeg = Encoded(NoiseBitmap(64, 64), "p.jpg");
    const QString path = Path("p.jpg");
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"cut short", [&] { QFile::resize(path, jpeg.size() / 2); }},
        {"grown", [&] { QFile::resize(path, jpeg.size() * 2); }},
        {"replaced", [&] { WriteAll(path, jpeg.left(jpeg.size() - 1) + 'x'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteAll(path, jpeg));
        // Older than any change, also where the file system keeps coarse times.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
        file.close();
        TPictureBytes bytes;
        TFileReadFailure failure = TFileReadFailure::None;
        QString error;
        EXPECT_FALSE(bytes.ReadFile(path, failure, error, c.change));
        EXPECT_EQ(failure, TFileReadFailure::Failed);
        EXPECT_EQ(error, QStringLiteral("the file changed while it was read"));
    }
    ASSERT_TRUE(WriteAll(path, jpeg));
    TPictureBytes bytes;
    TFileReadFailure failure = TFileReadFailure::None;
    QString error;
    ASSERT_TRUE(bytes.ReadFile(path, failure, error));
    EXPECT_EQ(bytes.View().Size, std::size_t(jpeg.size()));
}

// A mapped file cut short under the decoder kills the process with SIGBUS; a read one fails
// the picture alone, however the cuts fall.
TEST_F(InputFaults, APhotoCutAgainAndAgainWhileItLoadsOnlyFailsThatLoad) {
    const QByteArray jpeg = Encoded(NoiseBitmap(512, 512), "p.jpg");
    const QString path = Path("p.jpg");
    std::atomic<bool> stop{false};
    std::thread cutter([&] {
        while (!stop) {
            QFile::resize(path, jpeg.size() / 3);
            WriteAll(path, jpeg);
        }
    });
    for (int i = 0; i < 40; ++i) {
        TBitmap32 b;
        const TLoadResult r = LoadPicture(TLoadSource::File(path), {}, &b);
        if (r.Ok()) {
            EXPECT_EQ(r.Size, QSize(512, 512));
        } else {
            EXPECT_FALSE(LoadFailureText(r).isEmpty());
        }
    }
    stop = true;
    cutter.join();
}

TEST_F(InputFaults, QtRefusingTheAllocationMeansNotEnoughMemory) {
    TBitmap32 flat(1200, 1000);
    flat.Clear(Color32(10, 20, 30));
    ASSERT_TRUE(SaveBitmap32ToFile(&flat, Path("big.png"), -1));
    TBitmap32 b;
    ASSERT_TRUE(LoadPicture(TLoadSource::File(Path("big.png")), {}, &b).Ok());

    const TAllocationLimit limit(1);  // megabytes; the picture needs about 5
    TBitmap32 kept(3, 2);
    const TLoadResult r = LoadPicture(TLoadSource::File(Path("big.png")), {}, &kept);
    EXPECT_EQ(r.Status, TLoadStatus::Failed);
    EXPECT_EQ(r.Reason, QStringLiteral("not enough memory"));
    EXPECT_EQ(kept.Width(), 3);
}
