// The calls a window makes off its own thread or while it keeps painting: the preview render,
// photo info, the batch's pump and its snapshot of the list, the QImage bridge.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "TPhotoPool.h"
#include "TPreviewRender.h"
#include "TQImageBridge.h"
#include "WaterMarkClasses.h"
#include "WaterMarkTestUtils.h"

namespace {

using wmtest::TTempFolder;
using wmtest::WriteImage;

class WindowCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        job.DataFolder = data.Path();
        job.SavePath = out.dir.path();
        job.WTPaintType = true;
        job.DrawImgPath =
            WriteImage(files.File(QStringLiteral("logo.png")), 20, 20, QColor(255, 255, 255, 200));
        job.WTType = wtRandomFill;
        job.WTSize = 30;
        job.WTBlend = 25;
    }
    TTempFolder files, data, out;
    TWaterMarkList job;
};

TEST_F(WindowCallsTest, PreviewDrawsWhatTheBatchWrites) {
    const QString photo = WriteImage(files.File(QStringLiteral("p.png")), 120, 90, Qt::darkBlue);
    job.AddWaterMark(photo);
    const TBitmap32 watermark = LoadWatermarkSource(job.Settings());
    // The batch draws each photo with a generator seeded from the shared one: the same seed
    // must give the same random fill in the preview.
    SharedRandom().RandSeed(77);
    const std::uint64_t seed = NextPhotoSeed();
    const TPreviewResult preview = RenderPreview(job.Settings(), watermark, photo, seed);
    ASSERT_TRUE(preview.Ok()) << preview.Error.toStdString();
    SharedRandom().RandSeed(77);
    job.Start(-1);
    const QImage written = wmtest::ReadImage(out.File(QStringLiteral("0.png")));
    EXPECT_EQ(Bitmap32AsQImage(preview.Picture), written);
}

TEST_F(WindowCallsTest, PreviewGivesUpWhenANewerRequestCame) {
    const QString photo = WriteImage(files.File(QStringLiteral("p.png")), 40, 30, Qt::red);
    int checks = 0;
    // The newer request arrives after the photo was decoded.
    const TPreviewResult r =
        RenderPreview(job.Settings(), TBitmap32(), photo, 1, [&checks] { return ++checks == 2; });
    EXPECT_TRUE(r.Aborted);
    EXPECT_FALSE(r.Ok());
}

TEST_F(WindowCallsTest, PreviewOfAnUnreadablePhotoSaysWhy) {
    QFile bad(files.File(QStringLiteral("bad.jpg")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    const TPreviewResult r = RenderPreview(job.Settings(), TBitmap32(), bad.fileName(), 1);
    EXPECT_FALSE(r.Ok());
    EXPECT_FALSE(r.Aborted);
    EXPECT_FALSE(r.Error.isEmpty());
}

TEST_F(WindowCallsTest, PreviewOfADamagedPhotoShowsWhatDecodesAndSaysItIsDamaged) {
    const QString half = wmtest::WriteHalfJpeg(files.File(QStringLiteral("half.jpg")));
    const TPreviewResult r = RenderPreview(job.Settings(), TBitmap32(), half, 1);
    ASSERT_TRUE(r.Ok()) << r.Error.toStdString();
    EXPECT_EQ(wmtest::SizeOf(r.Picture), QSize(96, 64));
    EXPECT_EQ(r.Warning, QStringLiteral("damaged: Premature end of JPEG file"));
}

TEST_F(WindowCallsTest, PhotoInfoGivesUprightSizeAndAFittedThumbnail) {
    const TPhotoInfo wide =
        ReadPhotoInfo(WriteImage(files.File(QStringLiteral("w.png")), 400, 100, Qt::green));
    EXPECT_TRUE(wide.Readable);
    EXPECT_EQ(wmtest::SizeOf(wide.Thumbnail), QSize(100, 25));
    EXPECT_EQ(QSize(wide.Width, wide.Height), QSize(400, 100));

    const TPhotoInfo missing = ReadPhotoInfo(files.File(QStringLiteral("none.jpg")));
    EXPECT_FALSE(missing.Readable);
    EXPECT_EQ(QSize(missing.Width, missing.Height), QSize(0, 0));
    EXPECT_EQ(wmtest::SizeOf(missing.Thumbnail), QSize(100, 80));
    EXPECT_FALSE(missing.Error.isEmpty());
}

// Removes the job's photos at the first pump: the window's list may change while a batch
// runs, and the run must go on with the photos it started with.
class TClearingProgress : public IBatchProgress {
public:
    explicit TClearingProgress(TWaterMarkList& job) : m_job(job) {}
    void SetPosition(int) override {}
    void ProcessMessages() override { m_job.ClearAllWT(); }
    bool Stop() const override { return false; }

private:
    TWaterMarkList& m_job;
};

TEST_F(WindowCallsTest, BatchWorksOnTheListAsItWasAtTheStart) {
    job.WTType = wtCorner;
    for (const char* name : {"a.png", "b.png", "c.png"})
        job.AddWaterMark(WriteImage(files.File(QString::fromLatin1(name)), 30, 20, Qt::gray));
    TClearingProgress clearing(job);
    job.SetBatchProgress(&clearing);
    const TBatchReport report = job.Start(-1);
    EXPECT_EQ(out.Files(), QStringList({QStringLiteral("0.png"), QStringLiteral("1.png"),
                                        QStringLiteral("2.png")}));
    EXPECT_EQ(report.Photos.size(), 3u);
}

TEST(PhotoPool, PumpsWhileWaitingForAWorker) {
    // Each work item waits until the pump has run, so the run can only end if the pool calls
    // the pump while the caller waits for a free worker and for the last photos.
    std::atomic<int> pumps{0};
    TPhotoPool pool(
        2, [&pumps] { ++pumps; }, std::chrono::milliseconds(5));
    auto work = [&pumps, seen = 0]() mutable {
        seen = pumps.load();
        while (pumps.load() == seen) std::this_thread::yield();
        return TPhotoReport{};
    };
    for (int i = 0; i < 4; ++i) pool.Submit(TPhotoReport{}, work);
    EXPECT_EQ(pool.Finish().size(), 4u);
    EXPECT_GE(pumps.load(), 1);
}

TEST(QImageBridge, SharesPixelsWhereLayoutsAgreeAndCopiesBack) {
    TBitmap32 b(3, 2);
    b.SetPixel(0, 0, 0x80FF0000u);
    b.SetPixel(2, 1, 0xFF00FF00u);
    const QImage view = Bitmap32AsQImage(b);
    EXPECT_EQ(view.constBits(), reinterpret_cast<const uchar*>(b.Bits()));
    EXPECT_EQ(view.pixel(0, 0), 0x80FF0000u);
    EXPECT_EQ(view.pixel(2, 1), 0xFF00FF00u);

    const TBitmap32 back = Bitmap32FromQImage(Bitmap32ToQImage(b));
    ASSERT_EQ(wmtest::SizeOf(back), QSize(3, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(back.Pixel(x, y), b.Pixel(x, y)) << x << "," << y;

    QImage rgb(2, 1, QImage::Format_RGB888);
    rgb.setPixel(1, 0, qRgb(1, 2, 3));
    EXPECT_EQ(Bitmap32FromQImage(rgb).Pixel(1, 0), 0xFF010203u);
    EXPECT_TRUE(Bitmap32AsQImage(TBitmap32()).isNull());
}

}  // namespace
