// The batch: names, the conflict answers, cancel, failures per photo, the report, metadata.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include "KelvoImageUtils.h"
#include "WaterMarkClasses.h"
#include "WaterMarkTestUtils.h"

namespace {

using A = TOverwriteAnswer;
using wmtest::TRecordingProgress;
using wmtest::TScriptedQuestion;
using wmtest::TTempFolder;
using wmtest::WriteImage;

// Pre-existing output files hold this text, so a test can tell whether the run left them alone.
const QByteArray kOldContent = "an older file";

// Each test gets three temporary folders: photos for sources, data for the job's DataFolder, and
// out as the SavePath. The watermark is a semi-transparent 20×20 logo at 25% blend.
class BatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        job.DataFolder = data.Path();
        job.SavePath = out.dir.path();
        job.WTPaintType = true;
        job.DrawImgPath =
            WriteImage(photos.File(QStringLiteral("logo.png")), 20, 20, QColor(255, 255, 255, 200));
        job.WTSize = 50;
        job.WTBlend = 25;
        // With a fixed clock, renamed results always carry the prefix
        // "copy_width_watermark_(9_5_7)_".
        job.SetClock([] { return QTime(9, 5, 7); });
    }
    // Writes a flat picture with Qt and adds it to the list. The source path is returned so a test
    // can delete or compare it later.
    QString AddPhoto(const QString& name, QColor color = Qt::darkGreen, int w = 40, int h = 30) {
        const QString path = WriteImage(photos.File(name), w, h, color);
        job.AddWaterMark(path);
        return path;
    }
    void PlaceOldFile(const QString& name) {
        QFile f(out.File(name));
        // ASSERT in a void helper only leaves the helper, not the test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kOldContent);
    }
    QByteArray Content(const QString& name) const {
        QFile f(out.File(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Checks for a picture by reading the header size, so a file holding kOldContent counts as no
    // picture.
    bool IsPicture(const QString& name) const {
        return !QImageReader(out.File(name)).size().isEmpty();
    }

    TTempFolder photos, data, out;
    TWaterMarkList job;
};

// Without OriginalFileName the result is named by list index, and each result keeps its source's
// extension rather than a shared format.
TEST_F(BatchTest, NumberedNamesKeepEachPhotosFormat) {
    AddPhoto(QStringLiteral("a.jpg"));
    AddPhoto(QStringLiteral("b.png"));
    const TBatchReport report = job.Start(-1);
    EXPECT_EQ(out.Files(), QStringList({QStringLiteral("0.jpg"), QStringLiteral("1.png")}));
    EXPECT_EQ(QImageReader(out.File(QStringLiteral("0.jpg"))).format(), QByteArray("jpeg"));
    EXPECT_EQ(QImageReader(out.File(QStringLiteral("1.png"))).format(), QByteArray("png"));
    ASSERT_EQ(report.Photos.size(), 2u);
    EXPECT_FALSE(report.Cancelled);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(report.Photos[k].Index, k);
        EXPECT_EQ(report.Photos[k].Outcome, TPhotoOutcome::Written);
    }
    EXPECT_EQ(report.Photos[1].TargetPath, out.File(QStringLiteral("1.png")));
}

// SaveToFormat keeps its dot and case in the name ("x.JPEG"), while QImageReader identifies the
// content as jpeg.
TEST_F(BatchTest, ConversionWritesTheNamedFormat) {
    AddPhoto(QStringLiteral("x.png"));
    job.OriginalFileName = true;
    job.SaveNewFormat = true;
    job.SaveToFormat = QStringLiteral(".JPEG");
    job.Start(-1);
    EXPECT_EQ(out.Files(), QStringList({QStringLiteral("x.JPEG")}));
    EXPECT_EQ(QImageReader(out.File(QStringLiteral("x.JPEG"))).format(), QByteArray("jpeg"));
}

// A fill blended over a fully opaque photo must leave every pixel at alpha 255. `marked` makes
// sure the watermark changed at least one pixel, so a run that drew nothing would fail.
TEST_F(BatchTest, ResultsOfOpaquePhotosStayOpaque) {
    AddPhoto(QStringLiteral("x.png"));
    job.OriginalFileName = true;
    job.WTType = wtFill;
    job.WTSize = 20;
    job.Start(-1);
    const QImage result = wmtest::ReadImage(out.File(QStringLiteral("x.png")));
    ASSERT_FALSE(result.isNull());
    bool marked = false;
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x) {
            ASSERT_EQ(qAlpha(result.pixel(x, y)), 255) << x << "," << y;
            marked |= result.pixel(x, y) != QColor(Qt::darkGreen).rgba();
        }
    EXPECT_TRUE(marked);
}

// The answers to conflicts over three photos, and what each photo comes to.
struct ConflictCase {
    const char* name;
    // One entry per photo, in list order.
    std::vector<bool> existing;  // a file of that photo's name is there before the run
    std::vector<A> answers;
    // Per photo: 'w' written (new file), 'r' replaced, 'n' written under a new name, 's' skipped.
    const char* outcome;
    // The cases below expect -1 when no standing answer remains, 6 after SkipAll, 1 after
    // ReplaceAll and 3 after RenameAll.
    int finalCode;  // ReplaceFiles after the run
};

// Combines the batch fixture with one ConflictCase per instantiation.
class ConflictTest : public BatchTest, public ::testing::WithParamInterface<ConflictCase> {};

TEST_P(ConflictTest, AnswersActAsTheirScope) {
    const ConflictCase& c = GetParam();
    job.OriginalFileName = true;
    const QStringList names = {QStringLiteral("p0.png"), QStringLiteral("p1.png"),
                               QStringLiteral("p2.png")};
    for (int k = 0; k < 3; ++k) {
        AddPhoto(names[k]);
        // Old files go into the output folder under the name the photo will be written to, because
        // OriginalFileName is on.
        if (c.existing[k]) PlaceOldFile(names[k]);
    }
    // TScriptedQuestion fails the test if asked more often than it has answers.
    TScriptedQuestion question(c.answers);
    job.SetOverwriteQuestion(&question);
    const TBatchReport report = job.Start(-1);

    // Comparing the count also catches the case where fewer questions were asked than answers were
    // scripted.
    EXPECT_EQ(question.Asked.size(), qsizetype(c.answers.size()));
    EXPECT_EQ(job.ReplaceFiles, c.finalCode);
    ASSERT_EQ(report.Photos.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(names[k].toStdString());
        // The name a renamed result gets, with the fixed clock's prefix.
        const QString copy = QStringLiteral("copy_width_watermark_(9_5_7)_") + names[k];
        const TPhotoReport& r = report.Photos[k];
        switch (c.outcome[k]) {
            case 'w':
            case 'r':
                EXPECT_EQ(r.Outcome, TPhotoOutcome::Written);
                EXPECT_EQ(r.TargetPath, out.File(names[k]));
                EXPECT_TRUE(IsPicture(names[k]));
                break;
            case 'n':
                EXPECT_EQ(r.Outcome, TPhotoOutcome::Written);
                EXPECT_EQ(r.TargetPath, out.File(copy));
                EXPECT_TRUE(IsPicture(copy));
                EXPECT_EQ(Content(names[k]), kOldContent);
                break;
            case 's':
                EXPECT_EQ(r.Outcome, TPhotoOutcome::Skipped);
                EXPECT_EQ(Content(names[k]), kOldContent);
                EXPECT_FALSE(QFile::exists(out.File(copy)));
                break;
        }
    }
}

// For example, ReplaceThisThenAll: p0's question gets ReplaceThis, p1's gets ReplaceAll, and p2 is
// then replaced without asking because ReplaceFiles stays at 1. In ClosedSkipsThisPhotoOnly,
// Closed skips just that photo and leaves no standing answer, so the next conflict is asked again.
INSTANTIATE_TEST_SUITE_P(
    Batch, ConflictTest,
    ::testing::Values(
        ConflictCase{"SkipThisAsksEveryTime",
                     {true, true, true},
                     {A::SkipThis, A::SkipThis, A::SkipThis},
                     "sss",
                     -1},
        ConflictCase{"SkipAllAsksOnce", {true, true, true}, {A::SkipAll}, "sss", 6},
        ConflictCase{"SkipAllStillWritesFreeNames", {false, true, true}, {A::SkipAll}, "wss", 6},
        ConflictCase{"OnlyConflictsAsk", {false, true, false}, {A::SkipThis}, "wsw", -1},
        ConflictCase{
            "ReplaceThisThenAll", {true, true, true}, {A::ReplaceThis, A::ReplaceAll}, "rrr", 1},
        ConflictCase{"RenameAll", {true, true, true}, {A::RenameAll}, "nnn", 3},
        ConflictCase{
            "RenameThisThenSkipAll", {true, true, true}, {A::RenameThis, A::SkipAll}, "nss", 6},
        ConflictCase{"ClosedSkipsThisPhotoOnly",
                     {true, true, true},
                     {A::Closed, A::ReplaceThis, A::Closed},
                     "srs",
                     -1},
        ConflictCase{"NoConflictNoQuestion", {false, false, false}, {}, "www", -1}),
    [](const ::testing::TestParamInfo<ConflictCase>& param) {
        // Test names come from the case's name field.
        return std::string(param.param.name);
    });

// With no question object set, a conflict is treated as a skip and the old file keeps its content.
TEST_F(BatchTest, WithoutAQuestionAConflictSkips) {
    job.OriginalFileName = true;
    AddPhoto(QStringLiteral("p.png"));
    PlaceOldFile(QStringLiteral("p.png"));
    const TBatchReport report = job.Start(-1);
    ASSERT_EQ(report.Photos.size(), 1u);
    EXPECT_EQ(report.Photos[0].Outcome, TPhotoOutcome::Skipped);
    EXPECT_EQ(Content(QStringLiteral("p.png")), kOldContent);
}

// Two sources share a name from different folders. The red one is written first as same.png, and
// the blue one then conflicts with that result. Whichever answer is given, the test expects the
// first result to keep its red pixel and the second to land under the renamed copy.
TEST_F(BatchTest, SameNameTwiceInOneRunNeverReplacesTheFirst) {
    job.OriginalFileName = true;
    TTempFolder other;
    AddPhoto(QStringLiteral("same.png"), Qt::red);
    job.AddWaterMark(WriteImage(other.File(QStringLiteral("same.png")), 40, 30, Qt::blue));
    for (const A answer : {A::ReplaceThis, A::ReplaceAll, A::RenameThis}) {
        SCOPED_TRACE(int(answer));
        // The output is emptied and ReplaceFiles reset on each pass, so a ReplaceAll from the
        // previous answer does not carry over.
        for (const QString& f : out.Files()) QFile::remove(out.File(f));
        job.ReplaceFiles = -1;
        TScriptedQuestion question({answer});
        job.SetOverwriteQuestion(&question);
        const TBatchReport report = job.Start(-1);
        EXPECT_EQ(question.Asked, QStringList({out.File(QStringLiteral("same.png"))}));
        EXPECT_EQ(out.Files(), QStringList({QStringLiteral("copy_width_watermark_(9_5_7)_same.png"),
                                            QStringLiteral("same.png")}));
        EXPECT_EQ(wmtest::ReadImage(out.File(QStringLiteral("same.png"))).pixel(0, 0),
                  QColor(Qt::red).rgba());
        EXPECT_EQ(report.Photos[1].Outcome, TPhotoOutcome::Written);
    }
}

// Both x.png and its plain copy name are taken beforehand. Photo 0 therefore gets "_2", and photo
// 1, which conflicts as well, finds "_2" taken too and gets "_3".
TEST_F(BatchTest, NewNamesThatAreTakenGetASuffix) {
    job.OriginalFileName = true;
    TTempFolder other;
    AddPhoto(QStringLiteral("x.png"), Qt::red);
    job.AddWaterMark(WriteImage(other.File(QStringLiteral("x.png")), 40, 30, Qt::blue));
    PlaceOldFile(QStringLiteral("x.png"));
    PlaceOldFile(QStringLiteral("copy_width_watermark_(9_5_7)_x.png"));  // from an earlier run
    TScriptedQuestion question({A::RenameAll});
    job.SetOverwriteQuestion(&question);
    const TBatchReport report = job.Start(-1);
    EXPECT_EQ(out.Files(), QStringList({QStringLiteral("copy_width_watermark_(9_5_7)_x.png"),
                                        QStringLiteral("copy_width_watermark_(9_5_7)_x_2.png"),
                                        QStringLiteral("copy_width_watermark_(9_5_7)_x_3.png"),
                                        QStringLiteral("x.png")}));
    EXPECT_EQ(Content(QStringLiteral("x.png")), kOldContent);
    EXPECT_EQ(Content(QStringLiteral("copy_width_watermark_(9_5_7)_x.png")), kOldContent);
    EXPECT_EQ(report.Photos[0].TargetPath,
              out.File(QStringLiteral("copy_width_watermark_(9_5_7)_x_2.png")));
    EXPECT_EQ(report.Photos[1].TargetPath,
              out.File(QStringLiteral("copy_width_watermark_(9_5_7)_x_3.png")));
    EXPECT_EQ(wmtest::ReadImage(report.Photos[1].TargetPath).pixel(0, 0), QColor(Qt::blue).rgba());
}

// The fourth position is recorded before the pump that sets Stop. Positions run from 1 to 4, yet
// only photos 0–2 are written and reported.
TEST_F(BatchTest, CancelDuringAPhotoStopsBeforeTheNext) {
    for (int k = 0; k < 6; ++k) AddPhoto(QStringLiteral("p%1.png").arg(k));
    // The click on cancel is handled in the pump before the fourth photo.
    TRecordingProgress progress(4);
    job.SetBatchProgress(&progress);
    const TBatchReport report = job.Start(-1);
    // Positions are 1-based: photo k sets k+1.
    EXPECT_EQ(progress.Positions, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(out.Files(), QStringList({QStringLiteral("0.png"), QStringLiteral("1.png"),
                                        QStringLiteral("2.png")}));
    EXPECT_TRUE(report.Cancelled);
    EXPECT_EQ(report.Photos.size(), 3u);
}

TEST_F(BatchTest, ProgressIsSetBeforeEveryPhoto) {
    for (int k = 0; k < 3; ++k) AddPhoto(QStringLiteral("p%1.png").arg(k));
    TRecordingProgress progress;
    job.SetBatchProgress(&progress);
    job.Start(-1);
    EXPECT_EQ(progress.Positions, (std::vector<int>{1, 2, 3}));
    // One pump before every photo; more while waiting for a worker on a busy machine.
    EXPECT_GE(progress.Pumps, 3);
}

// An empty list sets no position and pumps no messages.
TEST_F(BatchTest, EmptyListDoesNothing) {
    TRecordingProgress progress;
    job.SetBatchProgress(&progress);
    const TBatchReport report = job.Start(-1);
    EXPECT_TRUE(report.Photos.empty());
    EXPECT_TRUE(progress.Positions.empty());
    EXPECT_EQ(progress.Pumps, 0);
    EXPECT_TRUE(out.Files().isEmpty());
}

// The source of b.png is deleted after adding. The third result is still named 2.png, so numbering
// follows list position, not the count of written files.
TEST_F(BatchTest, UnreadablePhotoWritesNothingAndTheRunGoesOn) {
    AddPhoto(QStringLiteral("a.png"));
    const QString gone = AddPhoto(QStringLiteral("b.png"));
    AddPhoto(QStringLiteral("c.png"));
    QFile::remove(gone);
    const TBatchReport report = job.Start(-1);
    EXPECT_EQ(out.Files(), QStringList({QStringLiteral("0.png"), QStringLiteral("2.png")}));
    ASSERT_EQ(report.Photos.size(), 3u);
    EXPECT_EQ(report.Photos[1].Outcome, TPhotoOutcome::Unreadable);
    EXPECT_FALSE(report.Photos[1].Reason.isEmpty());
}

// A truncated JPEG and a folder named like a picture are each refused with a reason. Only the
// intact photo is written, as 0.png.
TEST_F(BatchTest, DamagedPhotosAndFoldersAreRefusedWithTheirReason) {
    AddPhoto(QStringLiteral("a.png"));
    job.AddWaterMark(wmtest::WriteHalfJpeg(photos.File(QStringLiteral("half.jpg"))));
    ASSERT_TRUE(QDir(photos.dir.path()).mkdir(QStringLiteral("folder.png")));
    job.AddWaterMark(photos.File(QStringLiteral("folder.png")));
    const TBatchReport report = job.Start(-1);
    EXPECT_EQ(out.Files(), QStringList({QStringLiteral("0.png")}));
    ASSERT_EQ(report.Photos.size(), 3u);
    EXPECT_EQ(report.Photos[1].Outcome, TPhotoOutcome::Unreadable);
    EXPECT_EQ(report.Photos[1].Reason, QStringLiteral("damaged: Premature end of JPEG file"));
    EXPECT_EQ(report.Photos[2].Outcome, TPhotoOutcome::Unreadable);
    EXPECT_EQ(report.Photos[2].Reason, QStringLiteral("not a regular file"));
}

// Three ways to fail one write: an unknown format, an output folder that does not exist, and an
// empty SavePath. Each is reported as NotWritten.
TEST_F(BatchTest, FailedWritesAreReportedWithTheirReason) {
    AddPhoto(QStringLiteral("a.png"));
    job.SaveNewFormat = true;
    job.SaveToFormat = QStringLiteral(".xyz");
    TBatchReport report = job.Start(-1);
    ASSERT_EQ(report.Photos.size(), 1u);
    EXPECT_EQ(report.Photos[0].Outcome, TPhotoOutcome::NotWritten);
    EXPECT_TRUE(report.Photos[0].Reason.contains(QStringLiteral("xyz")));
    EXPECT_TRUE(out.Files().isEmpty());

    job.SaveNewFormat = false;
    // A path inside out that was never created.
    job.SavePath = out.File(QStringLiteral("no such folder"));
    report = job.Start(-1);
    EXPECT_EQ(report.Photos[0].Outcome, TPhotoOutcome::NotWritten);
    EXPECT_FALSE(report.Photos[0].Reason.isEmpty());

    job.SavePath.clear();
    report = job.Start(-1);
    EXPECT_EQ(report.Photos[0].Outcome, TPhotoOutcome::NotWritten);
}

// At blend 0 the fill is drawn at full strength on black 400×300 photos, so two results only match
// if the random placement repeats.
TEST_F(BatchTest, RandomFillDiffersBetweenPhotos) {
    AddPhoto(QStringLiteral("a.png"), Qt::black, 400, 300);
    AddPhoto(QStringLiteral("b.png"), Qt::black, 400, 300);
    job.WTType = wtRandomFill;
    job.WTSize = 10;
    job.WTBlend = 0;
    job.Start(-1);
    EXPECT_NE(wmtest::ReadImage(out.File(QStringLiteral("0.png"))),
              wmtest::ReadImage(out.File(QStringLiteral("1.png"))));
}

// Start(1) runs only index 1. It writes 1.png plus UserWTText.png in the data folder and sets no
// progress position. An index past the end, here 2, gives an empty report.
TEST_F(BatchTest, SinglePhotoRunWritesThatPhotoAndTheTextPicture) {
    AddPhoto(QStringLiteral("a.png"));
    AddPhoto(QStringLiteral("b.png"));
    job.WTPaintType = false;
    job.DrawText = QStringLiteral("Tessary");
    job.WTText_Color = clWhite32;
    TRecordingProgress progress;
    job.SetBatchProgress(&progress);
    const TBatchReport report = job.Start(1);
    EXPECT_EQ(out.Files(), QStringList({QStringLiteral("1.png")}));
    EXPECT_TRUE(QFile::exists(data.File(QStringLiteral("UserWTText.png"))));
    EXPECT_TRUE(progress.Positions.empty());
    ASSERT_EQ(report.Photos.size(), 1u);
    EXPECT_EQ(report.Photos[0].Index, 1);
    EXPECT_TRUE(job.Start(2).Photos.empty());
}

// A whole-list run renders the text without leaving UserWTText.png in the data folder.
TEST_F(BatchTest, BatchRendersTheTextWithoutTheWorkingFile) {
    AddPhoto(QStringLiteral("a.png"));
    job.WTPaintType = false;
    job.DrawText = QStringLiteral("Tessary");
    job.WTText_Color = clWhite32;
    job.Start(-1);
    EXPECT_EQ(out.Files(), QStringList({QStringLiteral("0.png")}));
    EXPECT_FALSE(QFile::exists(data.File(QStringLiteral("UserWTText.png"))));
}

// The test is skipped when the test data folder lacks this orientation sample.
TEST_F(BatchTest, ResultsKeepThePhotosMetadataUpright) {
    const QString source =
        testing_tessary::TestDataDir() + QStringLiteral("/jpeg/orientation/Landscape_6.jpg");
    if (!QFile::exists(source)) GTEST_SKIP() << "no test data";
    job.AddWaterMark(source);
    job.SaveNewFormat = true;
    // The upright size is taken from the list entry after adding, and every saved result must
    // match it.
    const QSize upright(job.WaterMarks[0]->Width, job.WaterMarks[0]->Height);
    ASSERT_FALSE(upright.isEmpty());
    // PSD may not be readable by Qt, which is why the auto-transform check below is guarded by
    // canRead.
    for (const char* format : {".jpg", ".png", ".tif", ".psd"}) {
        SCOPED_TRACE(format);
        job.SaveToFormat = QString::fromLatin1(format);
        for (const QString& f : out.Files()) QFile::remove(out.File(f));
        const TBatchReport report = job.Start(-1);
        ASSERT_EQ(report.Photos[0].Outcome, TPhotoOutcome::Written)
            << report.Photos[0].Reason.toStdString();
        TBitmap32 result;
        QString error;
        LoadPictureToBitmap32(&result, report.Photos[0].TargetPath, -1, -1, error);
        EXPECT_EQ(wmtest::SizeOf(result), upright) << error.toStdString();
        ASSERT_TRUE(result.Metadata);
        // EXIF must survive each format, yet applying its orientation again must not turn the
        // picture.
        EXPECT_FALSE(result.Metadata->Exif.isEmpty());
        // A reader that applies the orientation tag itself must find nothing left to turn.
        QImageReader reader(report.Photos[0].TargetPath);
        reader.setAutoTransform(true);
        if (reader.canRead()) {
            EXPECT_EQ(reader.read().size(), upright);
        }
    }
}

}  // namespace
