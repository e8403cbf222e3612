// Results much smaller than the photo: a JPEG decoded at a reduced scale must give what the
// full decode, the watermark and the resize give, and everything else must go the usual way.
#include <gtest/gtest.h>

#include <QFile>
#include <cmath>

#include "KelvoImageUtils.h"
#include "TBatchRun.h"
#include "TResampling.h"
#include "TShrinkOnLoad.h"
#include "TestFiles.h"
#include "TestImages.h"
#include "WaterMarkTestUtils.h"

namespace {

using testing_tessary::Psnr;
using testing_tessary::ReadAll;
using testing_tessary::WriteAll;

// A photo with detail at many scales, edges and colours kept away from the watermark's.
TBitmap32 DetailedPhoto(int w, int h) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double t = 40 * std::sin(x / 7.3) * std::cos(y / 11.1) +
                             25 * std::sin((x + 2 * y) / 23.0) + ((x / 97 + y / 61) % 2 ? 20 : -20);
            const auto c = [](double v) { return std::uint8_t(std::clamp(v, 60.0, 200.0)); };
            b.SetPixel(x, y, Color32(c(130 + t), c(130 - t / 2), c(120 + std::cos(x / 4.1) * 30)));
        }
    return b;
}

// An EXIF block whose first directory holds only the orientation tag.
QByteArray ExifSegment(int orientation) {
    const char exif[] = {'E', 'x',  'i',  'f', 0,
                         0,   'I',  'I',  42,  0,
                         8,   0,    0,    0,   1,
                         0,   0x12, 0x01, 3,   0,
                         1,   0,    0,    0,   char(orientation),
                         0,   0,    0,    0,   0,
                         0,   0};
    const int length = int(sizeof exif) + 2;
    return QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) +
           QByteArray(exif, sizeof exif);
}

// The photo as our writer stores it, with the orientation tag when it is not 1.
QString WriteJpeg(const TBitmap32& stored, int orientation, const QString& path) {
    EXPECT_TRUE(SaveBitmap32ToFile(&stored, path, -1));
    if (orientation != 1) {
        QByteArray jpeg = ReadAll(path);
        jpeg.insert(2, ExifSegment(orientation));
        EXPECT_TRUE(WriteAll(path, jpeg));
    }
    return path;
}

TBitmap32 Load(const QString& path) {
    TBitmap32 b;
    QString error;
    LoadPictureToBitmap32(&b, path, -1, -1, error);
    EXPECT_FALSE(b.Empty()) << error.toStdString();
    return b;
}

// Pixels where the watermark changed the result, as a bounding box.
QRect MarkBox(const TBitmap32& marked, const TBitmap32& plain) {
    QRect box;
    for (int y = 0; y < marked.Height(); ++y)
        for (int x = 0; x < marked.Width(); ++x) {
            const TColor32 p = marked.Pixel(x, y), q = plain.Pixel(x, y);
            for (int s = 0; s < 24; s += 8)
                if (std::abs(int((p >> s) & 0xFF) - int((q >> s) & 0xFF)) > 30) {
                    box |= QRect(x, y, 1, 1);
                    break;
                }
        }
    return box;
}

TBitmap32 Crop(const TBitmap32& b, const QRect& r) {
    TBitmap32 c(r.width(), r.height());
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) c.SetPixel(x, y, b.Pixel(r.x() + x, r.y() + y));
    return c;
}

// The same area blacked out in both, so that only the rest of the picture is compared.
double PsnrOutside(const TBitmap32& first, const TBitmap32& second, const QRect& area) {
    TBitmap32 a, b;
    a.Assign(first);
    b.Assign(second);
    for (TBitmap32* p : {&a, &b})
        for (int y = std::max(0, area.top()); y <= std::min(area.bottom(), p->Height() - 1); ++y)
            for (int x = std::max(0, area.left()); x <= std::min(area.right(), p->Width() - 1); ++x)
                p->SetPixel(x, y, 0xFF000000);
    return Psnr(a, b);
}

class ShrinkOnLoad : public ::testing::Test {
protected:
    ShrinkOnLoad() : m_mark(wmtest::Solid(40, 24, Color32(255, 0, 255))) {
        m_settings.WTPaintType = true;
        m_settings.WTSize = 20;
        m_settings.WTBlend = 0;
        m_settings.WTAngleType = wtBottomRight;
        m_settings.NeedResize = true;
    }

    // What the batch writes for this photo.
    TBitmap32 Batch(const TWaterMarkSettings& settings, const QString& photo, const char* name) {
        TPhotoJob job;
        job.Index = 0;
        job.ImagePath = photo;
        job.TargetPath = m_dir.File(QString::fromLatin1(name));
        EXPECT_EQ(ProcessPhoto(settings, m_mark, job).Outcome, TPhotoOutcome::Written);
        return Load(job.TargetPath);
    }
    // The full decode, the watermark on it, then the save's resize.
    TBitmap32 FullSize(const TWaterMarkSettings& settings, const QString& photo, const char* name) {
        TBitmap32 canvas = Load(photo);
        TRandom random(1);
        DrawPlacement(TPlacementInput{settings, m_mark, random}, canvas, canvas);
        const QString target = m_dir.File(QString::fromLatin1(name));
        EXPECT_EQ(SaveResult(settings, canvas, target).Outcome, TSaveOutcome::Written);
        return Load(target);
    }

    wmtest::TTempFolder m_dir;
    TBitmap32 m_mark;
    TWaterMarkSettings m_settings;
};

struct TShrinkCase {
    const char* Name;
    QSize Stored;  // as the file holds it
    int Orientation;
    QSize Resize;
    bool Proportional;
    int Placement;
    int Factor;  // the reduced scale expected
};

TEST_F(ShrinkOnLoad, MatchesTheFullDecodeMarkedAndResized) {
    const TShrinkCase cases[] = {
        {"landscape corner", {960, 640}, 1, {300, 300}, true, wtCorner, 2},
        {"turned to portrait", {960, 640}, 6, {200, 200}, true, wtCorner, 4},
        {"stretched", {960, 640}, 1, {400, 150}, false, wtCorner, 2},
        {"centre, turned the other way", {960, 640}, 8, {100, 100}, true, wtCentre, 8},
        {"linear, upside down", {968, 648}, 3, {240, 160}, true, wtLinear, 4},
    };
    for (const TShrinkCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString photo = WriteJpeg(DetailedPhoto(c.Stored.width(), c.Stored.height()),
                                        c.Orientation, m_dir.File(QStringLiteral("photo.jpg")));
        TWaterMarkSettings s = m_settings;
        s.WTType = c.Placement;
        s.WT_Type_Linear = {0, 0, wtSideRight, 0};
        s.ResizeW = c.Resize.width();
        s.ResizeH = c.Resize.height();
        s.Proportional = c.Proportional;
        const QSize upright = c.Orientation >= 5 ? c.Stored.transposed() : c.Stored;
        EXPECT_EQ(ShrinkFactor(upright, ResultSize(s, upright)), c.Factor);

        // The batch takes this way for such a photo.
        TRandom random(1);
        TBitmap32 direct;
        EXPECT_TRUE(LoadShrunkAndMark(TPlacementInput{s, m_mark, random}, photo, direct));
        EXPECT_EQ(wmtest::SizeOf(direct), ResultSize(s, upright));

        const TBitmap32 shrunk = Batch(s, photo, "shrunk.png");
        const TBitmap32 full = FullSize(s, photo, "full.png");
        ASSERT_EQ(wmtest::SizeOf(shrunk), wmtest::SizeOf(full));
        // Without the watermark (fully transparent), to find where each way put it.
        TWaterMarkSettings plain = s;
        plain.WTBlend = 100;
        const QRect box = MarkBox(full, FullSize(plain, photo, "full-plain.png"));
        const QRect shrunkBox = MarkBox(shrunk, Batch(plain, photo, "shrunk-plain.png"));
        ASSERT_FALSE(box.isEmpty());
        EXPECT_LE(std::abs(shrunkBox.left() - box.left()), 1);
        EXPECT_LE(std::abs(shrunkBox.top() - box.top()), 1);
        EXPECT_LE(std::abs(shrunkBox.right() - box.right()), 1);
        EXPECT_LE(std::abs(shrunkBox.bottom() - box.bottom()), 1);
        // Inside, both are the opaque watermark; outside, the photo.
        if (box.width() > 4 && box.height() > 4) {
            const QRect inner = box.adjusted(2, 2, -2, -2);
            EXPECT_TRUE(testing_tessary::BitmapsNear(Crop(shrunk, inner), Crop(full, inner), 3));
        }
        EXPECT_GE(PsnrOutside(shrunk, full, box.adjusted(-2, -2, 2, 2)), 40.0);
    }
}

TEST_F(ShrinkOnLoad, EverythingElseGoesTheUsualWay) {
    const QString jpeg =
        WriteJpeg(DetailedPhoto(400, 300), 1, m_dir.File(QStringLiteral("photo.jpg")));
    const QString png = m_dir.File(QStringLiteral("photo.png"));
    const TBitmap32 pngPhoto = DetailedPhoto(400, 300);
    ASSERT_TRUE(SaveBitmap32ToFile(&pngPhoto, png, -1));
    struct TCase {
        const char* Name;
        const QString& Photo;
        QSize Resize;
        int Placement;
    } const cases[] = {
        {"less than half", jpeg, {250, 250}, wtCorner},
        {"no resize", jpeg, {}, wtCorner},
        {"not a JPEG", png, {100, 100}, wtCorner},
        {"fill", jpeg, {100, 100}, wtFill},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TWaterMarkSettings s = m_settings;
        s.WTType = c.Placement;
        s.NeedResize = !c.Resize.isEmpty();
        s.ResizeW = c.Resize.width();
        s.ResizeH = c.Resize.height();
        TRandom random(1);
        TBitmap32 canvas(3, 3);
        EXPECT_FALSE(LoadShrunkAndMark(TPlacementInput{s, m_mark, random}, c.Photo, canvas));
        EXPECT_EQ(wmtest::SizeOf(canvas), QSize(3, 3));
        Batch(s, c.Photo, "batch.jpg");
        FullSize(s, c.Photo, "full.jpg");
        EXPECT_EQ(ReadAll(m_dir.File(QStringLiteral("batch.jpg"))),
                  ReadAll(m_dir.File(QStringLiteral("full.jpg"))));
    }
}

// The fixed-point scaling of opaque pictures against the resize in floating point, including
// runs of taps that reach the right edge and pictures narrower than a run.
TEST(StretchOpaque, MatchesTheBilinearResizeWithinALevel) {
    const struct {
        QSize From, To;
    } cases[] = {{{300, 200}, {205, 137}}, {{301, 199}, {100, 60}}, {{64, 48}, {150, 100}},
                 {{7, 5}, {3, 2}},         {{1, 1}, {4, 3}},        {{5, 1}, {2, 1}},
                 {{40, 30}, {40, 30}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.From.width() << "x" << c.From.height() << " to "
                                        << c.To.width() << "x" << c.To.height());
        const TBitmap32 src = DetailedPhoto(c.From.width(), c.From.height());
        TBitmap32 fast;
        fast.SetSizeForOverwrite(c.To.width(), c.To.height());
        StretchOpaque(fast, src);
        TBitmap32 reference;
        reference.Assign(src);
        ResizeBitmap32(&reference, c.To.width(), c.To.height(), false, TCombine{cmCopy});
        EXPECT_TRUE(testing_tessary::BitmapsNear(fast, reference, 1));
    }
}

}  // namespace
