// Publishing results: a name taken while the photo was drawn, the run's own photos that no
// result may replace, the temporaries of killed runs, and the system's reasons.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <functional>

#include "TAtomicFile.h"
#include "TBatchRun.h"
#include "TestFiles.h"
#include "WaterMarkClasses.h"
#include "WaterMarkTestUtils.h"

namespace {

using A = TOverwriteAnswer;
using testing_tessary::ReadAll;
using testing_tessary::WriteAll;
using wmtest::TScriptedQuestion;
using wmtest::TTempFolder;
using wmtest::WriteImage;

// Pre-existing files hold this text, so a test can tell whether they were replaced.
const QByteArray kOldContent = "an older file";

// OriginalFileName is on, so results take the photo's own name. The logo lives in the data folder,
// outside the run's photos.
class PublishTest : public ::testing::Test {
public:
    void SetUp() override {
        job.DataFolder = data.Path();
        job.SavePath = out.dir.path();
        job.OriginalFileName = true;
        job.WTPaintType = true;
        job.DrawImgPath = WriteImage(data.File(QStringLiteral("logo.png")), 10, 10, Qt::white);
        job.WTSize = 50;
        job.SetClock([] { return QTime(9, 5, 7); });
    }
    QString AddPhoto(const QString& name, QColor color = Qt::darkGreen) {
        QString path = WriteImage(photos.File(name), 40, 30, color);
        job.AddWaterMark(path);
        return path;
    }

    TTempFolder photos, data, out;
    TWaterMarkList job;
};

// The photo is drawn while another run (here: the test) takes its name; what the job says
// about a taken name then decides, and nothing is encoded again.
struct TTakenCase {
    const char* Name;
    TPublishMode Mode;
    // When the name is taken: true tries names derived from RenameBase, false skips the photo.
    bool RenameWhenTaken;
    TPhotoOutcome Outcome;
    // The name the result is expected under, relative to the output folder.
    const char* WrittenAs;  // empty: nothing written
};

class TakenNameTest : public PublishTest, public ::testing::WithParamInterface<TTakenCase> {};

// Both p.png and the rename base p_c.png exist before ProcessPhoto is called, standing for names
// taken while the photo was drawn. In the Rename case both are taken, so the result lands as
// p_c_2.png.
TEST_P(TakenNameTest, ANameTakenMeanwhileIsSettledAsTheJobSays) {
    const TTakenCase& c = GetParam();
    const QString photo = AddPhoto(QStringLiteral("p.png"));
    ASSERT_TRUE(WriteAll(out.File(QStringLiteral("p.png")), kOldContent));
    ASSERT_TRUE(WriteAll(out.File(QStringLiteral("p_c.png")), kOldContent));
    // The run's photo list, which publishing uses to refuse targets that are photos of the run.
    TRunNames names({photo});
    TPhotoJob work;
    work.Index = 0;
    work.ImagePath = photo;
    work.TargetPath = out.File(QStringLiteral("p.png"));
    work.Mode = c.Mode;
    work.RenameWhenTaken = c.RenameWhenTaken;
    work.RenameBase = out.File(QStringLiteral("p_c.png"));
    work.Names = &names;

    const TPhotoReport report = ProcessPhoto(job.Settings(), TBitmap32(), work);

    EXPECT_EQ(report.Outcome, c.Outcome) << report.Reason.toStdString();
    QStringList expected = {QStringLiteral("p.png"), QStringLiteral("p_c.png")};
    // An empty WrittenAs means nothing should have been written.
    if (*c.WrittenAs) {
        EXPECT_EQ(report.TargetPath, out.File(QLatin1String(c.WrittenAs)));
        EXPECT_EQ(wmtest::ReadImage(report.TargetPath).pixel(0, 0), QColor(Qt::darkGreen).rgba());
        // In the Replace case the result is p.png itself, already in the list, so it is not added
        // twice.
        if (!expected.contains(QLatin1String(c.WrittenAs))) expected << QLatin1String(c.WrittenAs);
    } else {
        EXPECT_EQ(report.Reason, QStringLiteral("the target file exists"));
        EXPECT_EQ(ReadAll(out.File(QStringLiteral("p.png"))), kOldContent);
    }
    // Sorted to match Files(), which lists by name.
    expected.sort();
    EXPECT_EQ(out.Files(), expected);
    // The rename base is never replaced, in any mode.
    EXPECT_EQ(ReadAll(out.File(QStringLiteral("p_c.png"))), kOldContent);
}

INSTANTIATE_TEST_SUITE_P(Batch, TakenNameTest,
                         ::testing::Values(TTakenCase{"Rename", TPublishMode::NeverReplace, true,
                                                      TPhotoOutcome::Written, "p_c_2.png"},
                                           TTakenCase{"Skip", TPublishMode::NeverReplace, false,
                                                      TPhotoOutcome::Skipped, ""},
                                           TTakenCase{"Replace", TPublishMode::Replace, false,
                                                      TPhotoOutcome::Written, "p.png"}),
                         [](const auto& row) { return std::string(row.param.Name); });

// The results go where the photos are, under their own names: whatever the answer, no photo of
// the run is replaced, also when it is reached through a link.
TEST_F(PublishTest, APhotoOfTheRunIsNeverReplaced) {
    // Each case arranges a different way for the target to be a photo of the run.
    struct TCase {
        const char* Name;
        std::function<void(PublishTest&)> Arrange;
    };
    const TCase cases[] = {
        {"its own photo", [](PublishTest& t) { t.job.SavePath = t.photos.dir.path(); }},
        {"another photo of the list",
         [](PublishTest& t) {
             t.job.SavePath = t.photos.dir.path();
             t.job.OriginalFileName = false;  // p.png becomes 0.png, a photo of the list
             t.job.AddWaterMark(
                 WriteImage(t.photos.File(QStringLiteral("0.png")), 40, 30, Qt::blue));
         }},
        {"a hard link to it",
         [](PublishTest& t) {
             // A hard link shares the photo's file under another name; a check on paths alone
             // would not see it.
             ASSERT_EQ(::link(QFile::encodeName(t.photos.File(QStringLiteral("p.png"))).constData(),
                              QFile::encodeName(t.out.File(QStringLiteral("p.png"))).constData()),
                       0);
         }},
        {"a symbolic link to it",
         [](PublishTest& t) {
             ASSERT_TRUE(QFile::link(t.photos.File(QStringLiteral("p.png")),
                                     t.out.File(QStringLiteral("p.png"))));
         }},
    };
    for (const TCase& c : cases) {
        for (const A answer : {A::ReplaceAll, A::ReplaceThis, A::RenameAll}) {
            SCOPED_TRACE(std::string(c.Name) + ", answer " + std::to_string(int(answer)));
            // Both folders are rebuilt for every case and answer, so links and results from the
            // previous pass are gone.
            for (const TTempFolder* folder : {&photos, &out}) {
                QDir(folder->dir.path()).removeRecursively();
                QDir().mkpath(folder->dir.path());
            }
            job.ClearAllWT();
            job.SavePath = out.dir.path();
            job.OriginalFileName = true;
            // ReplaceAll is preset as the standing answer (1), so no question is needed before
            // replacing.
            job.ReplaceFiles = answer == A::ReplaceAll ? 1 : -1;
            const QString photo = AddPhoto(QStringLiteral("p.png"));
            c.Arrange(*this);
            const QByteArray before = ReadAll(photo);
            TScriptedQuestion question({answer});
            job.SetOverwriteQuestion(&question);

            const TBatchReport report = job.Start(-1);

            // No question may be asked, because a photo of the run is refused before any answer
            // applies.
            EXPECT_TRUE(question.Asked.isEmpty()) << "asked about a photo of the run";
            ASSERT_FALSE(report.Photos.empty());
            EXPECT_EQ(report.Photos[0].Outcome, TPhotoOutcome::NotWritten);
            EXPECT_EQ(report.Photos[0].Reason,
                      QStringLiteral("would replace a photo of this batch"));
            EXPECT_EQ(ReadAll(photo), before);
            // Any result that was written must not resolve, through links, to the photo.
            for (const TPhotoReport& r : report.Photos) {
                if (r.Outcome == TPhotoOutcome::Written) {
                    EXPECT_NE(QFileInfo(r.TargetPath).canonicalFilePath(),
                              QFileInfo(photo).canonicalFilePath());
                }
            }
        }
    }
}

// The stale file stands for a temporary left by a killed run. The listing includes hidden files,
// so any temporary would show up.
TEST_F(PublishTest, ARunRemovesStaleTemporariesAndLeavesNoneOfItsOwn) {
    AddPhoto(QStringLiteral("a.png"));
    AddPhoto(QStringLiteral("b.png"));
    ASSERT_TRUE(WriteAll(out.File(QStringLiteral(".a.png.tessary-x1Y2z3.tmp")), "killed half-way"));

    const TBatchReport report = job.Start(-1);

    ASSERT_EQ(report.Photos.size(), 2u);
    EXPECT_EQ(QDir(out.dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({QStringLiteral("a.png"), QStringLiteral("b.png")}));
}

// With SavePath pointing at a regular file, the reason is the system's own text for that error.
TEST_F(PublishTest, AWriteErrorGivesTheSystemsReason) {
    AddPhoto(QStringLiteral("a.png"));
    job.SavePath = photos.File(QStringLiteral("a.png"));  // a file where the folder should be

    const TBatchReport report = job.Start(-1);

    ASSERT_EQ(report.Photos.size(), 1u);
    EXPECT_EQ(report.Photos[0].Outcome, TPhotoOutcome::NotWritten);
    EXPECT_EQ(report.Photos[0].Reason, QStringLiteral("Not a directory"));
}

}  // namespace
