// tessary-cli and the files it publishes: two runs on one folder at once, the photos of the run
// itself, SIGTERM.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <csignal>
#include <map>

#include "TCliFixture.h"

namespace {

// Two minutes for each wait on a child process.
constexpr int kTimeoutMs = 120000;

// Turns C string literals into a QStringList, so option lists can be written in short form.
QStringList Args(std::initializer_list<const char*> args) {
    QStringList list;
    for (const char* arg : args) list << QString::fromUtf8(arg);
    return list;
}

// Both runs rename into the same new names within the same second: each claim must find the
// name the other got first, and every result must end up under a name of its own.
TEST_F(TCliFixture, TwoRunsAtOnceWithRenameLoseNothing) {
    // Twelve photos, each with its own hue (0, 30, … 330 degrees), so the first pixel of a result
    // tells which photo it came from.
    constexpr int kPhotos = 12;
    MakeLogo();
    QStringList photos;
    for (int i = 0; i < kPhotos; ++i) {
        const QString name = QStringLiteral("p%1.png").arg(i);
        photos << MakePhoto(name, 48, 32, QColor::fromHsv(30 * i, 255, 200));
        // A file already sits at each result name, so every result of both runs has to be renamed.
        MakeFile(Out(name), "an older file");
    }
    const QString project = MakeProject(photos);

    // Both processes are started before either is waited on, so the two runs really overlap on the
    // one folder.
    QProcess runs[2];
    for (QProcess& run : runs) {
        run.setProcessEnvironment(Environment());
        run.start(QStringLiteral(TESSARY_CLI_PATH),
                  QStringList{QStringLiteral("apply"), project} +
                      Args({"--on-conflict", "rename", "--jobs", "2"}));
    }
    for (QProcess& run : runs) {
        ASSERT_TRUE(run.waitForFinished(kTimeoutMs));
        const QString out = QString::fromUtf8(run.readAllStandardOutput());
        EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
        // Each run must report all 12 photos as written, none lost to a name the other run took.
        EXPECT_TRUE(out.startsWith(QStringLiteral("written 12, skipped 0, failed 0\n")))
            << out.toStdString();
    }

    // Every photo twice among the new files, the older files untouched, no temporary left.
    std::map<QRgb, int> results;
    int older = 0;
    // Hidden and System are included so that a leftover temporary file would be counted and make
    // the total wrong.
    const QStringList entries =
        QDir(OutDir()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : entries) {
        // The older files are recognised by their content and counted apart from the results.
        if (FileBytes(Out(name)) == "an older file") {
            ++older;
            continue;
        }
        const QImage picture = ReadPicture(Out(name));
        ASSERT_FALSE(picture.isNull()) << name.toStdString();
        ++results[picture.pixel(0, 0)];
    }
    EXPECT_EQ(older, kPhotos);
    // 12 older files plus 12 results from each of the 2 runs make 36 entries; a stray temporary
    // would raise the count.
    EXPECT_EQ(entries.size(), 3 * kPhotos) << entries.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(int(results.size()), kPhotos);
    // Each colour appears exactly twice, once from each run.
    for (const auto& [colour, count] : results) EXPECT_EQ(count, 2) << std::hex << colour;
}

// The output folder is the input folder and conflicts are set to replace, so each result would
// overwrite its own source photo.
TEST_F(TCliFixture, ResultsNeverReplaceThePhotosThemselves) {
    MakeLogo();
    QStringList photos;
    for (const char* name : {"a.png", "b.jpg", "c.png"})
        photos << MakePhoto(QString::fromUtf8(name), 40, 30, Qt::white);
    QStringList before;
    // The bytes are kept as hex text, so a changed photo shows up readably in the failure message.
    for (const QString& photo : photos) before << QString::fromLatin1(FileBytes(photo).toHex());

    const TCliResult r =
        Run(QStringList{QStringLiteral("apply"), MakeProject(photos)} + Args({"--out"}) +
            QStringList{In(QString())} + Args({"--on-conflict", "replace"}));

    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Out.startsWith(QStringLiteral("written 0, skipped 0, failed 3\n")))
        << r.Out.toStdString();
    // Each of the 3 photos fails with this reason and nothing is written, which gives exit code 1.
    EXPECT_EQ(r.Out.count(QStringLiteral("would replace a photo of this batch")), 3)
        << r.Out.toStdString();
    for (int i = 0; i < photos.size(); ++i)
        EXPECT_EQ(QString::fromLatin1(FileBytes(photos[i]).toHex()), before[i]) << i;
}

// SIGTERM stops as Ctrl+C does: the run waits in the question about p2.jpg when it arrives.
TEST_F(TCliFixture, SigtermFinishesThePhotosInFlightAndPrintsTheSummary) {
    MakeLogo();
    QStringList photos;
    for (int i = 0; i < 4; ++i)
        photos << MakePhoto(QStringLiteral("p%1.jpg").arg(i), 40, 30, Qt::white);
    // A file already at p2.jpg's result name makes the ask policy stop and put a question for that
    // photo.
    MakeFile(Out(QStringLiteral("p2.jpg")), "an older file");

    QProcess process;
    process.setProcessEnvironment(Environment());
    // Standard error becomes the read channel, so waitForReadyRead wakes up when the question is
    // printed there.
    process.setReadChannel(QProcess::StandardError);
    process.start(QStringLiteral(TESSARY_CLI_PATH),
                  QStringList{QStringLiteral("apply"), MakeProject(photos)} +
                      Args({"--jobs", "2", "--on-conflict", "ask"}));
    ASSERT_TRUE(process.waitForStarted());
    QByteArray err;
    // Output is gathered until the question's choice range shows up, since it may arrive in
    // several pieces.
    while (!err.contains("[1-6]")) {
        ASSERT_TRUE(process.waitForReadyRead(kTimeoutMs)) << err.toStdString();
        err += process.readAllStandardError();
    }
    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(kTimeoutMs));

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    // The test expects a normal exit with 143, which is 128 plus SIGTERM's number 15, the code a
    // shell reports for a process ended by that signal.
    EXPECT_EQ(process.exitCode(), 143);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    // Of the 4 photos, 2 are written, p2.jpg is counted as skipped because its question was open,
    // and 1 was never started.
    EXPECT_TRUE(out.startsWith(QStringLiteral("written 2, skipped 1, failed 0\n")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("interrupted: 1 photo(s) not started")))
        << out.toStdString();
}

}  // namespace
