// tessary-cli end to end: the program runs on fixtures made here; the tests read its files,
// its exit code and what it printed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSize>
#include <csignal>
#include <functional>
#include <map>

#include "KelvoImageUtils.h"
#include "TCliFixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Exit code expected when the program refuses its arguments or project before any photo;
// CliBadInputTest compares against it.
constexpr int kBadInput = 2;
// Placed in output files before a run; a file counts as replaced when its bytes no longer equal
// this.
const QByteArray kOldContent = "old file";

QSize PictureSize(const QString& path) {
    QSize size;
    QString error;
    // The error text is dropped; only the size reaches the assertions.
    ReadPictureSize(path, size, error);
    return size;
}

bool IsRed(QRgb p) {
    // The margins tolerate JPEG drift: the logo's 255,0,0 passes, while white fails on green.
    return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}

// Scans every pixel; the tests only compare the count with zero.
int RedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += IsRed(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// ---------------------------------------------------------------------------------------------
// Names, conversion and resize.

struct TOutputCase {
    // Used as the test name by the instantiation lambda and by PrintTo.
    const char* Name;
    // Appended after "apply PROJECT".
    QStringList Args;
    // Overrides handed to MakeProject.
    QMap<QString, QString> Project;
    // Writes the settings store before the run; an empty function writes nothing.
    std::function<void(const TCliFixture&)> Settings;
    // std::map keeps the names sorted, and for these names that order matches the name sort of
    // OutputFiles, so the two lists compare directly.
    std::map<QString, QSize> Expected;  // file name -> picture size
    QString Format;                     // of every result; empty: each photo's own
};

// Lets gtest print a case by its name.
void PrintTo(const TOutputCase& c, std::ostream* os) {
    *os << c.Name;
}

// Each case gets a fresh fixture, so a fresh temporary home and settings store.
class CliOutputTest : public TCliFixture, public ::testing::WithParamInterface<TOutputCase> {};

TEST_P(CliOutputTest, WritesTheNamesFormatsAndSizesAsset) {
    const TOutputCase& c = GetParam();
    // The default project's ImageFile points at in/logo.png, so the logo must exist before the
    // run.
    MakeLogo();
    // One landscape and one portrait photo, so an aspect-keeping resize gives each a different
    // size.
    const QString a = MakePhoto(QStringLiteral("a.jpg"), 64, 48, Qt::white);
    const QString b = MakePhoto(QStringLiteral("b.png"), 48, 64, Qt::white);
    // Runs before Run, so the child starts with the store already written.
    if (c.Settings) c.Settings(*this);

    const TCliResult r =
        Run(QStringList{QStringLiteral("apply"), MakeProject({a, b}, c.Project)} + c.Args);

    // Stops here with standard error shown, rather than reporting every later check as failed.
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    QStringList expectedNames;
    for (const auto& [name, size] : c.Expected) expectedNames << name;
    EXPECT_EQ(OutputFiles(), expectedNames);
    for (const auto& [name, size] : c.Expected) {
        EXPECT_EQ(PictureSize(Out(name)), size) << name.toStdString();
        // Without a forced format, a result keeps its source's format: names ending in .png expect
        // PNG, and every other name expects JPEG, including a numbered 0.jpg.
        const QString own =
            name.endsWith(QLatin1String(".png")) ? QStringLiteral("PNG") : QStringLiteral("JPEG");
        EXPECT_EQ(FormatOf(Out(name)), c.Format.isEmpty() ? own : c.Format) << name.toStdString();
    }
    // The summary line comes first on standard output.
    EXPECT_TRUE(r.Out.startsWith(QStringLiteral("written 2, skipped 0, failed 0")))
        << r.Out.toStdString();
}

// Source photo sizes, expected whenever nothing resizes.
const QSize kA(64, 48), kB(48, 64);

// Resize examples: with a 32x32 box and aspect kept, 64x48 scales by 0.5 to 32x24 and 48x64 to
// 24x32; --stretch ignores the aspect and gives 32x32. With --format, the extension is written in
// capitals whatever case the option used: "png" gives a.PNG. WTSaveParam 0 names results by
// position and keeps each extension.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliOutputTest,
    ::testing::Values(
        TOutputCase{"OwnNames", {}, {}, {}, {{u"a.jpg"_s, kA}, {u"b.png"_s, kB}}, {}},
        TOutputCase{"Numbered",
                    {},
                    {{u"WTSaveParam"_s, u"0"_s}},
                    {},
                    {{u"0.jpg"_s, kA}, {u"1.png"_s, kB}},
                    {}},
        TOutputCase{"FormatOption",
                    {u"--format"_s, u"png"_s},
                    {},
                    {},
                    {{u"a.PNG"_s, kA}, {u"b.PNG"_s, kB}},
                    u"PNG"_s},
        TOutputCase{"NumberedConverted",
                    {u"--format"_s, u"JPEG"_s},
                    {{u"WTSaveParam"_s, u"0"_s}},
                    {},
                    {{u"0.JPEG"_s, kA}, {u"1.JPEG"_s, kB}},
                    u"JPEG"_s},
        TOutputCase{"FormatFromSettings",
                    {},
                    {},
                    [](const TCliFixture& f) {
                        // The stored format needs both the flag and the name;
                        // FormatNameWithoutFlag shows that the name alone changes nothing.
                        f.SetFlag(u"NeedNewFormat"_s, true);
                        f.SetText(u"NewFormat"_s, u"BMP"_s);
                    },
                    {{u"a.BMP"_s, kA}, {u"b.BMP"_s, kB}},
                    u"BMP"_s},
        TOutputCase{"FormatNameWithoutFlag",
                    {},
                    {},
                    [](const TCliFixture& f) { f.SetText(u"NewFormat"_s, u"BMP"_s); },
                    {{u"a.jpg"_s, kA}, {u"b.png"_s, kB}},
                    {}},
        TOutputCase{"OptionOverSettings",
                    {u"--format"_s, u"TIFF"_s},
                    {},
                    [](const TCliFixture& f) {
                        // The --format option wins over the stored format.
                        f.SetFlag(u"NeedNewFormat"_s, true);
                        f.SetText(u"NewFormat"_s, u"BMP"_s);
                    },
                    {{u"a.TIFF"_s, kA}, {u"b.TIFF"_s, kB}},
                    u"TIFF"_s},
        TOutputCase{"ResizeOption",
                    {u"--resize"_s, u"32x32"_s},
                    {},
                    {},
                    {{u"a.jpg"_s, {32, 24}}, {u"b.png"_s, {24, 32}}},
                    {}},
        TOutputCase{"StretchOption",
                    {u"--resize"_s, u"32x32"_s, u"--stretch"_s},
                    {},
                    {},
                    {{u"a.jpg"_s, {32, 32}}, {u"b.png"_s, {32, 32}}},
                    {}},
        TOutputCase{"ResizeFromSettings",
                    {},
                    {},
                    [](const TCliFixture& f) {
                        // With a 24 wide, 1000 high box and aspect kept, 64x48 scales by 0.375 to
                        // 24x18, and 48x64 scales by 0.5 to 24x32.
                        f.SetFlag(u"NeedNewSize"_s, true);
                        f.SetText(u"ResizeIMG_W"_s, u"24"_s);
                        f.SetText(u"ResizeIMG_H"_s, u"abc"_s);  // not a number: 1000
                        // This flag keeps the aspect; StretchFromSettings leaves it out.
                        f.SetFlag(u"NeedNewProportional"_s, true);
                    },
                    {{u"a.jpg"_s, {24, 18}}, {u"b.png"_s, {24, 32}}},
                    {}},
        TOutputCase{"StretchFromSettings",
                    {},
                    {},
                    [](const TCliFixture& f) {
                        // Without NeedNewProportional both photos become exactly 20x10.
                        f.SetFlag(u"NeedNewSize"_s, true);
                        f.SetText(u"ResizeIMG_W"_s, u"20"_s);
                        f.SetText(u"ResizeIMG_H"_s, u"10"_s);
                    },
                    {{u"a.jpg"_s, {20, 10}}, {u"b.png"_s, {20, 10}}},
                    {}},
        TOutputCase{"TextWatermark",
                    {},
                    {{u"WTTypeUse"_s, u"2"_s}, {u"WTText"_s, u"Hi"_s}, {u"ImageFile"_s, u""_s}},
                    {},
                    {{u"a.jpg"_s, kA}, {u"b.png"_s, kB}},
                    {}}),
    [](const auto& row) { return std::string(row.param.Name); });

// ---------------------------------------------------------------------------------------------
// Where the watermark goes: --corner and --sides.

struct TPlacementCase {
    const char* Name;
    // Appended after "apply PROJECT".
    QStringList Args;
    // Written into the project as WTType.
    QString PlacementPage;
    QPoint RedAt;  // a pixel under the watermark; (-1, -1): no watermark at all
};

// Lets gtest print a case by its name.
void PrintTo(const TPlacementCase& c, std::ostream* os) {
    *os << c.Name;
}

class CliPlacementTest : public TCliFixture,
                         public ::testing::WithParamInterface<TPlacementCase> {};

TEST_P(CliPlacementTest, DrawsWhereTheOptionsSay) {
    const TPlacementCase& c = GetParam();
    MakeLogo();
    // 50 % of 120 x 90 fits the square logo at 45 x 45, 10 pixels from the edges.
    const QString photo = MakePhoto(QStringLiteral("p.png"), 120, 90, Qt::white);
    const QString project = MakeProject({photo}, {{QStringLiteral("WTType"), c.PlacementPage}});

    const TCliResult r = Run(QStringList{QStringLiteral("apply"), project} + c.Args);

    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    // The result has the photo's own name in the output folder.
    const QImage result(Out(QStringLiteral("p.png")));
    ASSERT_FALSE(result.isNull());
    // A negative x means no watermark at all, so no pixel may be red.
    if (c.RedAt.x() < 0) {
        EXPECT_EQ(RedPixels(result), 0);
        return;
    }
    // One probe in each corner region. With a 45-pixel logo 10 pixels in, the regions span 10..55
    // and 65..110 across, and 10..55 and 35..80 down, so (15,15), (105,15), (15,75) and (105,75)
    // each fall inside one of them.
    const std::vector<QPoint> corners = {{15, 15}, {105, 15}, {15, 75}, {105, 75}};
    // Only the expected corner may be red; the other three must not be.
    for (const QPoint& p : corners)
        EXPECT_EQ(IsRed(result.pixel(p)), p == c.RedAt) << "at " << p.x() << ", " << p.y();
}

// With no option, page 0 puts the logo top right; --corner 1, 3 and 4 select top left, bottom left
// and bottom right. The linear page draws nothing unless sides are given.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliPlacementTest,
    ::testing::Values(TPlacementCase{"DefaultTopRight", {}, u"0"_s, {105, 15}},
                      TPlacementCase{"TopLeft", {u"--corner"_s, u"1"_s}, u"0"_s, {15, 15}},
                      TPlacementCase{"BottomLeft", {u"--corner"_s, u"3"_s}, u"0"_s, {15, 75}},
                      TPlacementCase{"BottomRight", {u"--corner"_s, u"4"_s}, u"0"_s, {105, 75}},
                      TPlacementCase{"LinearWithoutSides", {}, u"4"_s, {-1, -1}}),
    [](const auto& row) { return std::string(row.param.Name); });

// The companion to LinearWithoutSides: with --sides the linear page draws, and only the presence
// of red is checked.
TEST_F(TCliFixture, LinearSidesDrawTheWatermark) {
    MakeLogo();
    const QString photo = MakePhoto(QStringLiteral("p.png"), 120, 90, Qt::white);
    const QString project = MakeProject({photo}, {{QStringLiteral("WTType"), QStringLiteral("4")}});

    const TCliResult r = Run({QStringLiteral("apply"), project, QStringLiteral("--sides"),
                              QStringLiteral("top,bottom")});

    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_GT(RedPixels(QImage(Out(QStringLiteral("p.png")))), 0);
}

// ---------------------------------------------------------------------------------------------
// Name conflicts: a.jpg and c.jpg exist already, b.jpg does not.

struct TConflictCase {
    const char* Name;
    QStringList Args;
    QByteArray Input;
    // True when a.jpg no longer holds kOldContent after the run.
    bool AReplaced;
    // The same check, for c.jpg.
    bool CReplaced;
    int Copies;     // results written under a new name
    int Questions;  // prompts shown
};

// Lets gtest print a case by its name.
void PrintTo(const TConflictCase& c, std::ostream* os) {
    *os << c.Name;
}

class CliConflictTest : public TCliFixture, public ::testing::WithParamInterface<TConflictCase> {};

TEST_P(CliConflictTest, ActsOnThePolicyOrTheAnswers) {
    const TConflictCase& c = GetParam();
    MakeLogo();
    QStringList photos;
    // b.jpg has no existing output, so only a.jpg and c.jpg conflict.
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        photos << MakePhoto(QString::fromLatin1(name), 40, 30, Qt::white);
    MakeFile(Out(QStringLiteral("a.jpg")), kOldContent);
    MakeFile(Out(QStringLiteral("c.jpg")), kOldContent);

    // Input is piped and then closed; with no input, standard input is no terminal and holds
    // nothing to answer with.
    const TCliResult r =
        Run(QStringList{QStringLiteral("apply"), MakeProject(photos)} + c.Args, c.Input);

    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(FileBytes(Out(QStringLiteral("a.jpg"))) != kOldContent, c.AReplaced);
    EXPECT_EQ(FileBytes(Out(QStringLiteral("c.jpg"))) != kOldContent, c.CReplaced);
    // b.jpg has no conflict and must be written in every case.
    EXPECT_EQ(FormatOf(Out(QStringLiteral("b.jpg"))), QStringLiteral("JPEG"));
    // Results written under a new name match this pattern.
    const QStringList copies =
        QDir(OutDir()).entryList({QStringLiteral("copy_width_watermark_(*)_*.jpg")}, QDir::Files);
    EXPECT_EQ(copies.size(), c.Copies) << copies.join(QLatin1Char(' ')).toStdString();
    for (const QString& copy : copies) EXPECT_EQ(FormatOf(Out(copy)), QStringLiteral("JPEG"));
    // Counts the question's heading in standard error, once per conflict asked about.
    EXPECT_EQ(r.Err.count(QStringLiteral("Обнаружено совпадение имен файлов.")), c.Questions);
    // Each of the two conflicts ends replaced, copied or skipped. For AskRenameThisThenSkip,
    // 2-0-0-1 gives 1 skipped, so written 2; for AskReplaceThenRename, 0 skipped and written 3.
    const int skipped = 2 - int(c.AReplaced) - int(c.CReplaced) - c.Copies;
    EXPECT_TRUE(r.Out.startsWith(
        QStringLiteral("written %1, skipped %2, failed 0").arg(3 - skipped).arg(skipped)))
        << r.Out.toStdString();
}

// The case names give the answers: 1 replaces this file, 2 replaces all, 3 renames this one, 4
// renames all, 5 skips this one, 6 skips all. An answer for all prompts once, and end of input
// skips each conflict. In the last case "x" and "9" are rejected and asked again without a new
// heading, so the heading is still counted twice.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliConflictTest,
    ::testing::Values(
        TConflictCase{"SkipWithoutTerminal", {}, {}, false, false, 0, 0},
        TConflictCase{"Skip", {u"--on-conflict"_s, u"skip"_s}, {}, false, false, 0, 0},
        TConflictCase{"Replace", {u"--on-conflict"_s, u"replace"_s}, {}, true, true, 0, 0},
        TConflictCase{"Rename", {u"--on-conflict"_s, u"rename"_s}, {}, false, false, 2, 0},
        TConflictCase{"AskSkipEach", {u"--on-conflict"_s, u"ask"_s}, "5\n5\n", false, false, 0, 2},
        TConflictCase{"AskSkipAll", {u"--on-conflict"_s, u"ask"_s}, "6\n", false, false, 0, 1},
        TConflictCase{
            "AskReplaceThenRename", {u"--on-conflict"_s, u"ask"_s}, "1\n3\n", true, false, 1, 2},
        TConflictCase{"AskReplaceAll", {u"--on-conflict"_s, u"ask"_s}, "2\n", true, true, 0, 1},
        TConflictCase{"AskRenameAll", {u"--on-conflict"_s, u"ask"_s}, "4\n", false, false, 2, 1},
        TConflictCase{
            "AskRenameThisThenSkip", {u"--on-conflict"_s, u"ask"_s}, "3\n5\n", false, false, 1, 2},
        TConflictCase{
            "AskEndOfInputSkipsEach", {u"--on-conflict"_s, u"ask"_s}, {}, false, false, 0, 2},
        TConflictCase{"AskAgainOnUnknownAnswer",
                      {u"--on-conflict"_s, u"ask"_s},
                      "x\n9\n1\n1\n",
                      true,
                      true,
                      0,
                      2}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST_F(TCliFixture, SameNameFromTwoFoldersNeverReplacesTheFirstResult) {
    MakeLogo();
    // Different colours show which photo ended up under which name.
    const QString first = MakePhoto(QStringLiteral("x/p.png"), 40, 30, Qt::green);
    const QString second = MakePhoto(QStringLiteral("y/p.png"), 40, 30, Qt::blue);

    // Replace is the standing answer, but the name was given to the first photo in this run.
    const TCliResult r = Run({QStringLiteral("apply"), MakeProject({first, second}),
                              QStringLiteral("--on-conflict"), QStringLiteral("replace")});

    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    const QStringList files = OutputFiles();
    ASSERT_EQ(files.size(), 2) << files.join(QLatin1Char(' ')).toStdString();
    // Pixel (0,0) is expected to keep the photo's fill colour.
    EXPECT_EQ(QImage(Out(QStringLiteral("p.png"))).pixel(0, 0), QColor(Qt::green).rgb());
    // Names sort by code unit, and 'c' sorts before 'p', so the copy is the first entry.
    EXPECT_TRUE(files[0].startsWith(QLatin1String("copy_width_watermark_(")));
    EXPECT_EQ(QImage(Out(files[0])).pixel(0, 0), QColor(Qt::blue).rgb());
}

TEST_F(TCliFixture, SameNameFromTwoFoldersIsAConflictEvenBeforeTheFileExists) {
    MakeLogo();
    QStringList photos;
    for (int i = 0; i < 6; ++i)
        photos << MakePhoto(QStringLiteral("d%1/p.png").arg(i), 40, 30, Qt::white);

    // Four jobs run six photos that share one output name; skip must leave exactly one, even
    // though none exists when the jobs start.
    const TCliResult r =
        Run({QStringLiteral("apply"), MakeProject(photos), QStringLiteral("--jobs"),
             QStringLiteral("4"), QStringLiteral("--on-conflict"), QStringLiteral("skip")});

    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(OutputFiles(), QStringList{QStringLiteral("p.png")});
    EXPECT_TRUE(r.Out.startsWith(QStringLiteral("written 1, skipped 5, failed 0")))
        << r.Out.toStdString();
}

// ---------------------------------------------------------------------------------------------
// Failures during the run, and input refused before it.

TEST_F(TCliFixture, UnreadablePhotoFailsAloneAndTheExitCodeSaysSo) {
    MakeLogo();
    const QString a = MakePhoto(QStringLiteral("a.jpg"), 40, 30, Qt::white);
    // Text bytes with a picture extension, so decoding fails for this photo alone.
    const QString bad = MakeFile(In(QStringLiteral("bad.jpg")), "this is no picture");
    const QString c = MakePhoto(QStringLiteral("c.png"), 40, 30, Qt::white);

    const TCliResult r = Run({QStringLiteral("apply"), MakeProject({a, bad, c})});

    // Exit code 1 reports that at least one photo failed, while the other photos are still
    // written.
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(OutputFiles(), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("c.png")}));
    EXPECT_TRUE(r.Out.startsWith(QStringLiteral("written 2, skipped 0, failed 1\n")))
        << r.Out.toStdString();
    // Each failure is listed with its source path and a reason after ": ".
    EXPECT_TRUE(r.Out.contains(QStringLiteral("failed: ") + bad + QStringLiteral(": ")))
        << r.Out.toStdString();
}

struct TBadInputCase {
    const char* Name;
    // Prepares the fixture; returns the arguments.
    std::function<QStringList(TCliFixture&)> Arrange;
    QString Message;  // part of what standard error says
};

void PrintTo(const TBadInputCase& c, std::ostream* os) {
    *os << c.Name;
}

class CliBadInputTest : public TCliFixture, public ::testing::WithParamInterface<TBadInputCase> {};

TEST_P(CliBadInputTest, RefusesWithAMessageAndWritesNothing) {
    const TBadInputCase& c = GetParam();
    // The fixture is only prepared through Arrange; a case that needs no files just returns its
    // arguments.
    const TCliResult r = Run(c.Arrange(*this));

    EXPECT_EQ(r.ExitCode, kBadInput);
    EXPECT_TRUE(r.Err.contains(c.Message)) << r.Err.toStdString();
    // Standard output stays empty: the program prints no summary.
    EXPECT_TRUE(r.Out.isEmpty()) << r.Out.toStdString();
    // The fixture never creates "out", so its absence shows the refusal came before any writing.
    EXPECT_FALSE(QFileInfo::exists(OutDir()));
}

// A project of one photo with these settings; then `args` after "apply PROJECT".
std::function<QStringList(TCliFixture&)> Apply(QMap<QString, QString> settings,
                                               QStringList args = {}) {
    // Captures by value, because the lambda runs later inside the test body.
    return [settings, args](TCliFixture& f) {
        // Makes the logo the default ImageFile names, so only the tested setting is wrong.
        f.MakeLogo();
        const QString photo = f.MakePhoto(QStringLiteral("a.jpg"), 40, 30, Qt::white);
        return QStringList{QStringLiteral("apply"), f.MakeProject({photo}, settings)} + args;
    };
}

// Passes the arguments as they are, with no project made.
std::function<QStringList(TCliFixture&)> Args(QStringList args) {
    return [args](TCliFixture&) { return args; };
}

// MissingProject resolves against the temporary root, the child's working folder. PictureMissing
// and NoSourceChosen expect the same message. NoOutputFolder removes WTSaveTo.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliBadInputTest,
    ::testing::Values(
        TBadInputCase{"NoCommand", Args({}), u"no command"_s},
        TBadInputCase{"UnknownCommand", Args({u"frobnicate"_s}), u"unknown command"_s},
        TBadInputCase{"ApplyWithoutProject", Args({u"apply"_s}), u"apply takes one project"_s},
        TBadInputCase{"UnknownOption", Apply({}, {u"--bogus"_s}), u"bogus"_s},
        TBadInputCase{"CornerOutOfRange", Apply({}, {u"--corner"_s, u"5"_s}), u"--corner"_s},
        TBadInputCase{"NoJobs", Apply({}, {u"--jobs"_s, u"0"_s}), u"--jobs"_s},
        TBadInputCase{"UnknownFormat", Apply({}, {u"--format"_s, u"GIF"_s}), u"--format"_s},
        TBadInputCase{"ResizeWithoutHeight", Apply({}, {u"--resize"_s, u"10"_s}), u"--resize"_s},
        TBadInputCase{"UnknownSide", Apply({}, {u"--sides"_s, u"top,middle"_s}), u"--sides"_s},
        TBadInputCase{"UnknownPolicy", Apply({}, {u"--on-conflict"_s, u"never"_s}),
                      u"--on-conflict"_s},
        TBadInputCase{"MissingProject", Args({u"apply"_s, u"nowhere.TSRY"_s}),
                      u"Проект не существует..."_s},
        TBadInputCase{"ProjectIsAFolder",
                      [](TCliFixture& f) {
                          // The input folder exists from the constructor, so the project path
                          // names a folder.
                          return QStringList{u"apply"_s, f.Path(u"in"_s)};
                      },
                      u"cannot read the project"_s},
        TBadInputCase{"PictureMissing", Apply({{u"ImageFile"_s, u"/nonexistent/logo.png"_s}}),
                      u"Не указано изображение ватермарка"_s},
        TBadInputCase{"NoSourceChosen", Apply({{u"WTTypeUse"_s, u""_s}}),
                      u"Не указано изображение ватермарка"_s},
        TBadInputCase{"TextEmpty", Apply({{u"WTTypeUse"_s, u"2"_s}}),
                      u"Не указан текст ватермарка"_s},
        TBadInputCase{"NoOutputFolder", Apply({{u"WTSaveTo"_s, u""_s}}), u"no output folder"_s},
        TBadInputCase{
            "OutputFolderBlockedByAFile",
            [](TCliFixture& f) {
                // A regular file in the middle of the --out path keeps the folder below it from
                // being made.
                const QString file = f.MakeFile(f.In(u"file"_s), "x");
                return Apply({}, {u"--out"_s, file + u"/sub"_s})(f);
            },
            u"По указанному пути невозможно сохранить файлы. Измените путь для продолжения"_s},
        TBadInputCase{"PreviewIndexBeyondThePhotos",
                      [](TCliFixture& f) {
                          // Apply's arguments are {"apply", project}, so args[1] is the project.
                          // It holds a single photo, and positions count from 0, so 1 is past the
                          // end.
                          QStringList args = Apply({})(f);
                          return QStringList{u"preview"_s, args[1], u"1"_s, f.Out(u"p.png"_s)};
                      },
                      u"no photo at position 1"_s}),
    [](const auto& row) { return std::string(row.param.Name); });

// ---------------------------------------------------------------------------------------------
// The parallel run, Ctrl+C, the preview, help and version.

TEST_F(TCliFixture, ParallelRunWritesTheSameFilesAsOneJob) {
    MakeLogo();
    QStringList photos;
    for (int i = 0; i < 8; ++i) {
        // Alternates JPEG and PNG. Sizes and hues change per index; index 7 is 109x29.
        const QString ext = i % 2 ? QStringLiteral("png") : QStringLiteral("jpg");
        photos << MakePhoto(QStringLiteral("p%1.%2").arg(i).arg(ext), 60 + 7 * i, 50 - 3 * i,
                            QColor::fromHsv(40 * i, 200, 220));
    }
    // The fill placement lays the watermark many times: every pixel path of the drawing is used.
    const QString project =
        MakeProject(photos, {{QStringLiteral("WTType"), QStringLiteral("1")},
                             {QStringLiteral("WTSize"), QStringLiteral("1")},
                             {QStringLiteral("WTTextBlend"), QStringLiteral("2")}});
    // Separate folders, selected with --out, keep the two runs' files apart.
    const QString one = Path(QStringLiteral("one"));
    const QString many = Path(QStringLiteral("many"));

    ASSERT_EQ(Run({QStringLiteral("apply"), project, QStringLiteral("--jobs"), QStringLiteral("1"),
                   QStringLiteral("--out"), one})
                  .ExitCode,
              0);
    ASSERT_EQ(Run({QStringLiteral("apply"), project, QStringLiteral("--jobs"), QStringLiteral("3"),
                   QStringLiteral("--out"), many})
                  .ExitCode,
              0);

    const QStringList names = QDir(one).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(names.size(), 8);
    EXPECT_EQ(QDir(many).entryList(QDir::Files, QDir::Name), names);
    // Byte-for-byte equality, not just the same names.
    for (const QString& name : names)
        EXPECT_EQ(FileBytes(QDir(one).filePath(name)), FileBytes(QDir(many).filePath(name)))
            << name.toStdString();
}

TEST_F(TCliFixture, InterruptFinishesThePhotosInFlightAndStartsNoMore) {
    MakeLogo();
    QStringList photos;
    for (int i = 0; i < 4; ++i)
        photos << MakePhoto(QStringLiteral("p%1.jpg").arg(i), 40, 30, Qt::white);
    // The existing p2.jpg makes the run stop at a question.
    MakeFile(Out(QStringLiteral("p2.jpg")), kOldContent);

    // The run waits in the question about p2.jpg; Ctrl+C arrives there.
    QProcess process;
    process.setProcessEnvironment(Environment());
    // waitForReadyRead then waits for standard error, where the question appears.
    process.setReadChannel(QProcess::StandardError);
    // Standard input stays open, so the question waits for an answer that never comes.
    process.start(QStringLiteral(TESSARY_CLI_PATH),
                  {QStringLiteral("apply"), MakeProject(photos), QStringLiteral("--jobs"),
                   QStringLiteral("2"), QStringLiteral("--on-conflict"), QStringLiteral("ask")});
    ASSERT_TRUE(process.waitForStarted());
    QByteArray err;
    // Accumulates chunks until the answer range appears, since the prompt can arrive split.
    while (!err.contains("[1-6]")) {
        ASSERT_TRUE(process.waitForReadyRead(60000)) << err.toStdString();
        err += process.readAllStandardError();
    }
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(60000));

    // 130 is among the exit codes the help text lists.
    EXPECT_EQ(process.exitCode(), 130);
    // p0 and p1 finish, p2 keeps its old bytes, and p3 never starts.
    EXPECT_EQ(OutputFiles(), (QStringList{QStringLiteral("p0.jpg"), QStringLiteral("p1.jpg"),
                                          QStringLiteral("p2.jpg")}));
    EXPECT_EQ(FileBytes(Out(QStringLiteral("p2.jpg"))), kOldContent);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    // p2 counts as skipped; p3 is reported on the interrupted line instead.
    EXPECT_TRUE(out.startsWith(QStringLiteral("written 2, skipped 1, failed 0\n")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("interrupted: 1 photo(s) not started")))
        << out.toStdString();
}

TEST_F(TCliFixture, PreviewRendersOnePhotoAtFullSize) {
    MakeLogo();
    const QString a = MakePhoto(QStringLiteral("a.jpg"), 40, 30, Qt::white);
    const QString b = MakePhoto(QStringLiteral("b.png"), 120, 90, Qt::white);
    // The resize and format settings are on, yet the preview keeps 120x90 and the target's PNG.
    SetFlag(QStringLiteral("NeedNewSize"), true);  // the preview ignores resize and conversion
    SetFlag(QStringLiteral("NeedNewFormat"), true);
    SetText(QStringLiteral("NewFormat"), QStringLiteral("BMP"));
    const QString target = Path(QStringLiteral("preview.png"));

    // Index 1 selects b.png, the 120x90 photo.
    const TCliResult r = Run({QStringLiteral("preview"), MakeProject({a, b}), QStringLiteral("1"),
                              target, QStringLiteral("--corner"), QStringLiteral("4")});

    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    const QImage preview(target);
    ASSERT_EQ(preview.size(), QSize(120, 90));
    // --corner 4 puts the logo bottom right, so the top-right probe must stay free of red.
    EXPECT_TRUE(IsRed(preview.pixel(105, 75)));
    EXPECT_FALSE(IsRed(preview.pixel(105, 15)));
    // A preview writes only its target and never creates the output folder.
    EXPECT_FALSE(QFileInfo::exists(OutDir()));
}

TEST_F(TCliFixture, HelpDocumentsTheExitCodesAndVersionIsTheProgramVersion) {
    const TCliResult help = Run({QStringLiteral("--help")});
    EXPECT_EQ(help.ExitCode, 0);
    // Each fragment is checked as a substring of the help text.
    for (const char* part : {"apply PROJECT.TSRY", "preview PROJECT.TSRY INDEX OUT",
                             "--on-conflict", "Exit codes", "130"})
        EXPECT_TRUE(help.Out.contains(QString::fromUtf8(part))) << part;

    const TCliResult version = Run({QStringLiteral("--version")});
    EXPECT_EQ(version.ExitCode, 0);
    // Exact match: the version followed by a single newline.
    EXPECT_EQ(version.Out, QStringLiteral("2.0\n"));
}

}  // namespace
