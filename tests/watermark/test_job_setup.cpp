// The one way the panel's values become a job, for the window and tessary-cli alike.
#include <gtest/gtest.h>

#include "TJobSetup.h"
#include "WaterMarkClasses.h"
#include "WaterMarkTestUtils.h"

namespace {

using wmtest::TTempFolder;
using wmtest::WriteImage;

// The tables map list positions to values. Quality is one below the position, and size is ten
// times the position plus ten. The cases give blend 0, 25, 50 and 90, rotations 0, 45, 90 and -90,
// and placement types 1, 2, 3 and 5, then 0 at position 5. Positions 10 and -1 fall back to
// quality 0, size 20 and zero for the rest.
TEST(JobSetup, ListPositionsStandForTheirValues) {
    struct Case {
        int index, quality, size, blend, rotate, type;
    };
    const Case cases[] = {
        {0, -1, 10, 0, 0, 1}, {1, 0, 20, 25, 45, 2}, {2, 1, 30, 50, 90, 3}, {4, 3, 50, 90, -90, 5},
        {5, 4, 60, 0, 0, 0},  {9, 0, 100, 0, 0, 0},  {10, 0, 20, 0, 0, 0},  {-1, 0, 20, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(RenderQualityAt(c.index), c.quality);
        EXPECT_EQ(SizeAt(c.index), c.size);
        EXPECT_EQ(BlendAt(c.index), c.blend);
        EXPECT_EQ(RotateAt(c.index), c.rotate);
        EXPECT_EQ(PlacementTypeAt(c.index), c.type);
    }
    // Each name list is as long as its value list, or its page count.
    EXPECT_EQ(TJobTables::RenderQualityNames.size(), qsizetype(TJobTables::RenderQualities.size()));
    EXPECT_EQ(TJobTables::PlacementNames.size(), TJobTables::PlacementPages);
}

// A Windows colour stores blue, green and red from high to low with no alpha. Converting swaps red
// and blue and sets alpha to 0xFF; converting back drops the alpha.
TEST(JobSetup, WindowsColoursRoundTrip) {
    EXPECT_EQ(FromWindowsColor(0x00332211), 0xFF112233u);
    EXPECT_EQ(ToWindowsColor(0xFF112233u), 0x00332211);
    EXPECT_EQ(ToWindowsColor(FromWindowsColor(0x00ABCDEF)), 0x00ABCDEF);
}

// SaveTo names an existing temporary folder, and PicturePath an existing 8 x 8 picture.
class JobSetupApply : public ::testing::Test {
protected:
    void SetUp() override {
        panel.SaveTo = out.dir.path();
        panel.PicturePath = WriteImage(files.File(QStringLiteral("logo.png")), 8, 8, Qt::white);
    }
    TTempFolder files, out;
    TPanelValues panel;
    TWaterMarkList job;
};

// An empty message means success. Page 1 gives fill and corner 4 gives bottom right. The format
// gains a leading dot, and ReplaceFiles is reset to -1 on every apply.
TEST_F(JobSetupApply, CopiesThePanelAndTheOutputSettings) {
    panel.PageIndex = 1;
    panel.Corner = 4;
    panel.SizeIndex = 2;
    panel.BlendIndex = 3;
    panel.RotateIndex = 4;
    panel.OriginalNames = true;
    job.ReplaceFiles = 1;
    const TOutputParams output{true, QStringLiteral("PNG"), true, 640, 480, true};
    EXPECT_EQ(ApplyWTParam(panel, output, job), QString());
    EXPECT_TRUE(job.WTPaintType);
    EXPECT_EQ(job.DrawImgPath, panel.PicturePath);
    EXPECT_EQ(job.WTType, wtFill);
    EXPECT_EQ(job.WTAngleType, wtBottomRight);
    EXPECT_EQ(job.WTSize, 30);
    EXPECT_EQ(job.WTBlend, 75);
    EXPECT_EQ(job.WTRotate, -90);
    EXPECT_TRUE(job.OriginalFileName);
    EXPECT_EQ(job.SavePath, out.dir.path());
    EXPECT_EQ(job.SaveToFormat, QStringLiteral(".PNG"));
    EXPECT_EQ(QSize(job.ResizeW, job.ResizeH), QSize(640, 480));
    EXPECT_TRUE(job.Proportional);
    EXPECT_EQ(job.ReplaceFiles, -1);  // the overwrite question is asked anew
}

// When the output switches are off, the job's format and resize values stay as they were.
TEST_F(JobSetupApply, OutputValuesNotAskedForKeepTheJobs) {
    job.SaveToFormat = QStringLiteral(".BMP");
    job.ResizeW = 7;
    EXPECT_EQ(ApplyWTParam(panel, TOutputParams{}, job), QString());
    EXPECT_FALSE(job.SaveNewFormat);
    EXPECT_EQ(job.SaveToFormat, QStringLiteral(".BMP"));
    EXPECT_FALSE(job.NeedResize);
    EXPECT_EQ(job.ResizeW, 7);
}

// A missing picture stops the apply with NoPicture after the names option and folder are copied,
// so the size is still 0. Text as the source with no text gives NoText, but a text of blanks is
// accepted.
TEST_F(JobSetupApply, MissingSourceStopsAfterNamesAndFolder) {
    panel.PicturePath = files.File(QStringLiteral("gone.png"));
    panel.OriginalNames = true;
    panel.SizeIndex = 5;
    EXPECT_EQ(ApplyWTParam(panel, {}, job), TApplyMessages::NoPicture);
    EXPECT_TRUE(job.OriginalFileName);
    EXPECT_EQ(job.SavePath, out.dir.path());
    EXPECT_EQ(job.WTSize, 0);  // not reached

    panel.PictureSource = false;
    EXPECT_EQ(ApplyWTParam(panel, {}, job), TApplyMessages::NoText);
    EXPECT_FALSE(job.WTPaintType);
    panel.Text = QStringLiteral("   ");  // blanks are a text
    EXPECT_EQ(ApplyWTParam(panel, {}, job), QString());
}

// A font size or corner of 0 leaves the job's earlier value. Quality position 0 becomes -1.
TEST_F(JobSetupApply, TextStyleAndItsFallbacks) {
    panel.PictureSource = false;
    panel.Text = QStringLiteral("© Studio");
    panel.FontName = QStringLiteral("DejaVu Sans");
    panel.TextColor = 0xFF102030u;
    panel.RenderQualityIndex = 0;
    panel.FontSize = 0;  // an empty spinner leaves the size as it was
    job.WTText_Size = 33;
    panel.Corner = 0;  // no corner checked: unchanged
    job.WTAngleType = 3;
    EXPECT_EQ(ApplyWTParam(panel, {}, job), QString());
    EXPECT_EQ(job.DrawText, panel.Text);
    EXPECT_EQ(job.WTText_Font.Name, panel.FontName);
    EXPECT_EQ(job.WTText_Color, 0xFF102030u);
    EXPECT_EQ(job.WTText_RenderQuality, -1);
    EXPECT_EQ(job.WTText_Size, 33);
    EXPECT_EQ(job.WTAngleType, 3);
}

// When the chosen source is empty, the preview uses the placeholder picture or the text "Tessary"
// and leaves the other source alone.
TEST_F(JobSetupApply, PreviewFallsBackToThePlaceholderAndTheProductName) {
    const QString logo = files.File(QStringLiteral("placeholder.png"));
    panel.PicturePath.clear();
    ApplyPrewiewParam(panel, logo, job);
    EXPECT_EQ(job.DrawImgPath, logo);
    panel.PictureSource = false;
    ApplyPrewiewParam(panel, logo, job);
    EXPECT_EQ(job.DrawText, QStringLiteral("Tessary"));
    EXPECT_EQ(job.DrawImgPath, logo);  // the other source keeps its value
}

// PrepareOutputFolder creates missing parents. It rejects a path of only blanks and a folder below
// an existing file with BadFolder.
TEST(JobSetup, OutputFolderIsCreatedWithItsParents) {
    TTempFolder root;
    const QString deep = root.File(QStringLiteral("a/b/c"));
    EXPECT_EQ(PrepareOutputFolder(deep), QString());
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_EQ(PrepareOutputFolder(QStringLiteral("   ")), TApplyMessages::BadFolder);
    const QString file = WriteImage(root.File(QStringLiteral("f.png")), 1, 1, Qt::black);
    EXPECT_EQ(PrepareOutputFolder(file + QStringLiteral("/sub")), TApplyMessages::BadFolder);
}

}  // namespace
