// The job: defaults, the photo list and its invariant, names, writing one result, preview and
// the text picture file.
#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>

#include "TextWaterMark.h"
#include "WaterMarkClasses.h"
#include "WaterMarkTestUtils.h"

namespace {

using wmtest::TTempFolder;
using wmtest::WriteImage;

// Every entry's IDx must equal its position in WaterMarks; each change to the list is expected to
// keep this.
void ExpectIndicesInOrder(const TWaterMarkList& job) {
    for (int k = 0; k < job.WTCount(); ++k) EXPECT_EQ(job.WaterMarks[std::size_t(k)]->IDx, k);
}

// A new job takes DataFolder from its constructor argument. Every number starts at zero except
// WTAngleType 1 and ReplaceFiles -1, and Proportional is the only flag that starts true.
TEST(WaterMarkList, StartsWithTheDocumentedValues) {
    const TWaterMarkList job(QStringLiteral("/data/"));
    EXPECT_EQ(job.DataFolder, QStringLiteral("/data/"));
    EXPECT_EQ(job.WTCount(), 0);
    EXPECT_FALSE(job.CheckDublicate);
    EXPECT_TRUE(job.SavePath.isEmpty());
    EXPECT_FALSE(job.OriginalFileName);
    EXPECT_EQ(job.WTType, 0);
    EXPECT_EQ(job.WTAngleType, 1);
    EXPECT_FALSE(job.WTPaintType);
    EXPECT_TRUE(job.DrawImgPath.isEmpty());
    EXPECT_TRUE(job.DrawText.isEmpty());
    EXPECT_TRUE(job.WTText_Font.Name.isEmpty());
    EXPECT_EQ(job.WTText_Size, 0);
    EXPECT_EQ(job.WTText_Color, 0u);
    EXPECT_EQ(job.WTText_RenderQuality, 0);
    EXPECT_FALSE(job.WTTextSized);
    EXPECT_EQ(job.WTSize, 0);
    EXPECT_EQ(job.WTBlend, 0);
    EXPECT_EQ(job.WTRotate, 0);
    EXPECT_FALSE(job.NeedResize);
    EXPECT_EQ(job.ResizeW, 0);
    EXPECT_EQ(job.ResizeH, 0);
    EXPECT_TRUE(job.Proportional);
    EXPECT_FALSE(job.SaveNewFormat);
    EXPECT_TRUE(job.SaveToFormat.isEmpty());
    EXPECT_EQ(job.ReplaceFiles, -1);
    EXPECT_EQ(job.WT_Type_USER, 0);
    EXPECT_EQ(job.WT_Type_Random_Fill, 0);
    EXPECT_EQ(job.WT_Type_Linear, (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(job.WT_Type_LinearFill, wt_lfCenter);
    EXPECT_EQ(job.WT_Type_LinearColor, wt_lc_Transparent);
}

// Each test gets its own temporary photo folder and a default-constructed job.
class PhotoListTest : public ::testing::Test {
protected:
    TTempFolder photos;
    TWaterMarkList job;
};

// AddWaterMark records the full pixel size and fits the thumbnail into 100 x 80 with the aspect
// kept. 400 x 300 is bound by width to 100 x 75, 300 x 400 by height to 60 x 80, and 20 x 10 is
// enlarged to 100 x 50. IDx follows the order of adding.
TEST_F(PhotoListTest, AddLearnsSizeAndMakesThumbnail) {
    const struct {
        const char* name;
        int w, h;
        QSize thumb;
    } cases[] = {{"wide.png", 400, 300, {100, 75}},
                 {"tall.jpg", 300, 400, {60, 80}},
                 {"small.png", 20, 10, {100, 50}},
                 {"big.jpg", 4000, 3000, {100, 75}}};
    for (const auto& c : cases)
        job.AddWaterMark(
            WriteImage(photos.File(QString::fromLatin1(c.name)), c.w, c.h, Qt::darkCyan));
    ASSERT_EQ(job.WTCount(), 4);
    for (int k = 0; k < 4; ++k) {
        const TWaterMark& entry = *job.WaterMarks[std::size_t(k)];
        SCOPED_TRACE(cases[k].name);
        EXPECT_EQ(entry.ImagePath, photos.File(QString::fromLatin1(cases[k].name)));
        EXPECT_EQ(entry.Width, cases[k].w);
        EXPECT_EQ(entry.Height, cases[k].h);
        EXPECT_EQ(wmtest::SizeOf(entry.SmallPreview), cases[k].thumb);
        EXPECT_EQ(entry.IDx, k);
    }
}

// Content that cannot be decoded and a path that does not exist both still get an entry. It has
// zero width and height and a fully transparent 100 x 80 thumbnail, so positions stay in step with
// the paths given.
TEST_F(PhotoListTest, UnreadablePhotoIsStillAdded) {
    QFile bad(photos.File(QStringLiteral("bad.png")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    job.AddWaterMark(bad.fileName());
    job.AddWaterMark(photos.File(QStringLiteral("missing.jpg")));
    ASSERT_EQ(job.WTCount(), 2);
    for (const auto& entry : job.WaterMarks) {
        EXPECT_EQ(entry->Width, 0);
        EXPECT_EQ(entry->Height, 0);
        ASSERT_EQ(wmtest::SizeOf(entry->SmallPreview), QSize(100, 80));
        EXPECT_EQ(entry->SmallPreview.Pixel(50, 40), clTransparent32);
    }
    ExpectIndicesInOrder(job);
}

// The test is skipped when the orientation test data is absent. A JPEG stored turned (orientation
// 6) must report the same size and thumbnail as its upright twin, so the turn is applied before
// the size is taken.
TEST_F(PhotoListTest, TurnedJpegIsAddedUpright) {
    const QString dir = testing_tessary::TestDataDir() + QStringLiteral("/jpeg/orientation/");
    if (!QFile::exists(dir + QStringLiteral("Landscape_6.jpg"))) GTEST_SKIP() << "no test data";
    job.AddWaterMark(dir + QStringLiteral("Landscape_1.jpg"));
    job.AddWaterMark(dir + QStringLiteral("Landscape_6.jpg"));
    const TWaterMark& plain = *job.WaterMarks[0];
    const TWaterMark& turned = *job.WaterMarks[1];
    ASSERT_GT(plain.Width, 0);
    EXPECT_EQ(turned.Width, plain.Width);
    EXPECT_EQ(turned.Height, plain.Height);
    EXPECT_EQ(wmtest::SizeOf(turned.SmallPreview), wmtest::SizeOf(plain.SmallPreview));
}

// Deleting position 0 moves every later entry down by one and renumbers IDx. Positions 7 and -1 do
// not exist and change nothing. Adding after deletes and after ClearAllWT continues the numbering
// from the current count.
TEST_F(PhotoListTest, IndicesFollowEveryChange) {
    const QString path = WriteImage(photos.File(QStringLiteral("p.png")), 8, 8, Qt::red);
    for (int k = 0; k < 5; ++k) job.AddWaterMark(path);
    job.WaterMarks[1]->ImagePath = QStringLiteral("one");
    job.WaterMarks[2]->ImagePath = QStringLiteral("two");
    job.DeleteArrElbyIdx(0);
    ASSERT_EQ(job.WTCount(), 4);
    EXPECT_EQ(job.WaterMarks[0]->ImagePath, QStringLiteral("one"));
    EXPECT_EQ(job.WaterMarks[1]->ImagePath, QStringLiteral("two"));
    ExpectIndicesInOrder(job);
    job.DeleteArrElbyIdx(3);
    job.DeleteArrElbyIdx(1);
    job.DeleteArrElbyIdx(7);  // not a position: ignored
    job.DeleteArrElbyIdx(-1);
    ASSERT_EQ(job.WTCount(), 2);
    ExpectIndicesInOrder(job);
    job.AddWaterMark(path);
    ExpectIndicesInOrder(job);
    job.ClearAllWT();
    EXPECT_EQ(job.WTCount(), 0);
    job.AddWaterMark(path);
    ExpectIndicesInOrder(job);
}

// By default the name's stem is the position, and the photo's extension is kept with its case. A
// conversion with a non-empty format replaces the extension, but an empty format keeps it. An
// original name keeps everything before the last dot ("my.photo"), even from a backslash path. A
// copy adds a prefix with the hour, minute and second.
TEST(WaterMarkListNames, TargetNames) {
    const QString sep = QDir::separator();
    const struct {
        const char* photo;
        bool original;
        bool convert;
        const char* format;
        int index;
        bool copy;
        const char* expected;  // after SavePath and the separator
    } cases[] = {
        {"/p/a.jpg", false, false, "", 0, false, "0.jpg"},
        {"/p/b.png", false, false, "", 1, false, "1.png"},
        {"/p/B.PNG", false, false, "", 1, false, "1.PNG"},
        {"/p/x.png", true, true, ".JPEG", 0, false, "x.JPEG"},
        {"/p/x.png", true, false, ".JPEG", 0, false, "x.png"},
        {"/p/x.png", true, true, "", 0, false, "x.png"},
        {"/p/x.png", false, true, "", 1, false, "1.png"},
        {"/p/x.png", false, true, ".tif", 1, false, "1.tif"},
        {"/p/my.photo.Jpg", true, true, ".PNG", 0, false, "my.photo.PNG"},
        {"/p/noext", true, true, ".PNG", 0, false, "noext.PNG"},
        {"/p/noext", false, false, "", 0, false, "0"},
        {"C:\\p\\x.png", true, false, "", 0, false, "x.png"},
        {"/p/x.png", true, false, "", 0, true, "copy_width_watermark_(9_5_7)_x.png"},
        {"/p/x.png", false, true, ".BMP", 1, true, "copy_width_watermark_(9_5_7)_1.BMP"},
    };
    for (const auto& c : cases) {
        TWaterMarkList job;
        // A fixed clock makes the copy prefix predictable.
        job.SetClock([] { return QTime(9, 5, 7); });
        job.SavePath = QStringLiteral("/out");
        // Entries are pushed directly, so IDx is set by hand to keep the position invariant.
        for (int k = 0; k <= c.index; ++k) {
            job.WaterMarks.push_back(std::make_unique<TWaterMark>());
            job.WaterMarks.back()->ImagePath = QString::fromLatin1(c.photo);
            job.WaterMarks.back()->IDx = k;
        }
        job.OriginalFileName = c.original;
        job.SaveNewFormat = c.convert;
        job.SaveToFormat = QString::fromLatin1(c.format);
        EXPECT_EQ(job.GetSaveFileName(c.index, c.copy),
                  QStringLiteral("/out") + sep + QString::fromLatin1(c.expected))
            << c.photo << " " << c.format;
    }
}

// An empty SavePath gives no name. A SavePath that already ends in the separator does not get a
// second one. Any position outside the single entry gives no name.
TEST(WaterMarkListNames, EmptyFolderOrBadPositionGivesNoName) {
    TWaterMarkList job;
    job.WaterMarks.push_back(std::make_unique<TWaterMark>());
    job.WaterMarks[0]->ImagePath = QStringLiteral("/p/a.jpg");
    EXPECT_TRUE(job.GetSaveFileName(0, false).isEmpty());
    job.SavePath = QStringLiteral("/out") + QDir::separator();
    EXPECT_EQ(job.GetSaveFileName(0, false),
              QStringLiteral("/out") + QDir::separator() + QStringLiteral("0.jpg"));
    EXPECT_TRUE(job.GetSaveFileName(1, false).isEmpty());
    EXPECT_TRUE(job.GetSaveFileName(-1, false).isEmpty());
}

// The time parts are not zero-padded: 23:00:59 becomes (23_0_59).
TEST(WaterMarkListNames, TimeStampHasNoLeadingZeros) {
    TWaterMarkList job;
    job.SavePath = QStringLiteral("/out");
    job.WaterMarks.push_back(std::make_unique<TWaterMark>());
    job.WaterMarks[0]->ImagePath = QStringLiteral("/p/a.jpg");
    job.SetClock([] { return QTime(23, 0, 59); });
    EXPECT_TRUE(job.GetSaveFileName(0, true).endsWith(
        QStringLiteral("copy_width_watermark_(23_0_59)_0.jpg")));
}

// Every test starts with one 400 x 300 black photo. The text source is "Tessary" in white at size
// 30, and DataFolder is a temporary folder.
class JobFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        job.DataFolder = data.Path();
        job.AddWaterMark(WriteImage(photos.File(QStringLiteral("p.png")), 400, 300, Qt::black));
        job.WTPaintType = false;
        job.DrawText = QStringLiteral("Tessary");
        job.WTText_Color = clWhite32;
        job.WTSize = 30;
    }
    TTempFolder photos, data, out;
    TWaterMarkList job;
};

// Without NeedResize, 400 x 300 is kept. A proportional resize fits the box, so 100 x 100 gives
// 100 x 75, and 1000 x 1000 enlarges to 1000 x 750. A non-proportional resize stretches to the box
// exactly. An empty target name is not written.
TEST_F(JobFilesTest, SaveWithParamsResizesOnRequest) {
    const struct {
        bool resize, proportional;
        int w, h;
        QSize expected;
    } cases[] = {{false, true, 100, 100, {400, 300}},
                 {true, true, 100, 100, {100, 75}},
                 {true, false, 100, 100, {100, 100}},
                 {true, true, 1000, 1000, {1000, 750}}};
    int n = 0;
    for (const auto& c : cases) {
        TBitmap32 picture = wmtest::Solid(400, 300, Color32(10, 20, 30));
        job.NeedResize = c.resize;
        job.Proportional = c.proportional;
        job.ResizeW = c.w;
        job.ResizeH = c.h;
        const QString name = out.File(QString::number(n++) + QStringLiteral(".png"));
        EXPECT_EQ(job.SaveWidthParams(picture, name).Outcome, TSaveOutcome::Written);
        EXPECT_EQ(QImageReader(name).size(), c.expected) << name.toStdString();
    }
    TBitmap32 picture = wmtest::Solid(4, 3, clBlack32);
    EXPECT_NE(job.SaveWidthParams(picture, QString()).Outcome, TSaveOutcome::Written);
}

// Resizing to fit 20 x 20 gives 20 x 15. A uniformly half-transparent colour keeps its exact
// components and alpha.
TEST_F(JobFilesTest, ResizeKeepsTranslucentPixels) {
    TBitmap32 picture = wmtest::Solid(40, 30, Color32(200, 100, 50, 128));
    job.NeedResize = true;
    job.ResizeW = 20;
    job.ResizeH = 20;
    const QString name = out.File(QStringLiteral("t.png"));
    ASSERT_EQ(job.SaveWidthParams(picture, name).Outcome, TSaveOutcome::Written);
    const QImage result = wmtest::ReadImage(name);
    ASSERT_EQ(result.size(), QSize(20, 15));
    EXPECT_EQ(result.pixel(10, 7), QColor(200, 100, 50, 128).rgba());
}

// PaintWTTexit writes UserWTText.png into DataFolder, the size of the default text rendering of
// the same words. With no DataFolder it returns false.
TEST_F(JobFilesTest, PaintWritesTheTextPicture) {
    EXPECT_TRUE(job.PaintWTTexit(QStringLiteral("Hello")));
    const QImage written = wmtest::ReadImage(data.File(QStringLiteral("UserWTText.png")));
    const TBitmap32 expected =
        RenderTextWatermark(QStringLiteral("Hello"), TTextWatermarkStyle{{}, 0, clWhite32, 0});
    EXPECT_EQ(written.size(), wmtest::SizeOf(expected));
    job.DataFolder.clear();
    EXPECT_FALSE(job.PaintWTTexit(QStringLiteral("Hello")));
}

// For both corner and fill, the preview is Preview.jpg in DataFolder: a JPEG at the photo's full
// 400 x 300. Resize and format settings are ignored, nothing is written to SavePath, and the text
// picture is produced as a side step. Position 1 does not exist and fails.
TEST_F(JobFilesTest, PreviewIgnoresResizeAndFormat) {
    job.NeedResize = true;
    job.ResizeW = job.ResizeH = 50;
    job.SaveNewFormat = true;
    job.SaveToFormat = QStringLiteral(".PNG");
    job.SavePath = out.Path();
    const QString preview = data.File(QStringLiteral("Preview.jpg"));
    for (int round = 0; round < 2; ++round) {
        job.WTType = round ? wtFill : wtCorner;
        ASSERT_TRUE(job.GenPreview(0));
        QImageReader reader(preview);
        EXPECT_EQ(reader.format(), QByteArray("jpeg"));
        EXPECT_EQ(reader.size(), QSize(400, 300));
    }
    EXPECT_TRUE(QFile::exists(data.File(QStringLiteral("UserWTText.png"))));
    EXPECT_TRUE(out.Files().isEmpty());
    EXPECT_FALSE(job.GenPreview(1));
}

// At blend 50 the master alpha is 127, so an opaque white text pixel over black lands at red about
// 255 * 127 / 255 = 127. Applying the transparency twice would give about 127 * 127 / 255 = 63.
TEST_F(JobFilesTest, TextThroughTheJobMeetsTheTransparencyOnce) {
    job.DrawText = QStringLiteral("I");
    job.WTText_Size = 72;
    job.WTBlend = 50;
    const TBitmap32 text =
        RenderTextWatermark(job.DrawText, TTextWatermarkStyle{{}, 72, clWhite32, 0});
    // A fully covered pixel of the text picture, and where it lands in the centre placement.
    QPoint inside(-1, -1);
    // The outer loop stops once the inner loop has found a fully covered pixel.
    for (int y = 0; y < text.Height() && inside.x() < 0; ++y)
        for (int x = 0; x < text.Width(); ++x)
            if (AlphaComponent(text.Pixel(x, y)) == 255) {
                inside = QPoint(x, y);
                break;
            }
    ASSERT_GE(inside.x(), 0);
    const TBitmap32 photo = wmtest::Solid(400, 300, clBlack32);
    TBitmap32 canvas(400, 300);
    job.DrawWTCenter(photo, canvas);
    // The centre placement puts the text picture's top left at the photo centre minus half its
    // size.
    const QPoint at = QPoint(200 - text.Width() / 2, 150 - text.Height() / 2) + inside;
    EXPECT_NEAR(RedComponent(canvas.Pixel(at.x(), at.y())), 127, 1);
    EXPECT_EQ(AlphaComponent(canvas.Pixel(at.x(), at.y())), 255);

    TBitmap32 user(400, 300);
    // With WTRotate 0 the user placement draws exactly what the centre placement does.
    job.DrawWTUser(photo, user);
    EXPECT_TRUE(testing_tessary::BitmapsNear(canvas, user, 0));
}

}  // namespace
