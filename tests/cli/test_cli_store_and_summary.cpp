// tessary-cli tells the whole truth: photos of the project that are missing are named in the
// summary and fail the run; a settings file it cannot read, or reads only in part, is named
// once and left as it is; a project that is no regular file is refused at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "TCliFixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Exit code for a run in which some photos failed.
constexpr int kPhotoFailed = 1;
// Exit code for input the run refuses outright.
constexpr int kBadInput = 2;

// Empty parts are dropped, so a trailing newline does not add an empty line to compare.
QStringList Lines(const QString& text) {
    return text.split(u'\n', Qt::SkipEmptyParts);
}

// ---------------------------------------------------------------------------------------------
// Missing photos.

struct TMissingCase {
    // Case name used by gtest, through PrintTo and the name generator.
    const char* Name;
    QStringList Present;  // photos made in the input folder
    QStringList Missing;  // listed in the project, first, but never made
    // The summary line expected as the first line of standard output.
    QString FirstLine;
};

// Makes gtest print the case name rather than the raw bytes of the struct.
void PrintTo(const TMissingCase& c, std::ostream* os) {
    *os << c.Name;
}

class CliMissingPhotoTest : public TCliFixture,
                            public ::testing::WithParamInterface<TMissingCase> {};

// Missing photos are put first in the project, ahead of the photos that exist, and their paths are
// never created.
TEST_P(CliMissingPhotoTest, NamedInTheSummaryAndFailTheRun) {
    const TMissingCase& c = GetParam();
    MakeLogo();
    QStringList listed;
    for (const QString& name : c.Missing) listed << In(name);
    for (const QString& name : c.Present) listed << MakePhoto(name, 40, 30, Qt::white);

    const TCliResult r = Run({u"apply"_s, MakeProject(listed)});

    EXPECT_EQ(r.ExitCode, kPhotoFailed) << r.Err.toStdString();
    // Each photo that exists is still written under its own name.
    EXPECT_EQ(OutputFiles(), c.Present);
    QStringList expected{c.FirstLine};
    for (const QString& name : c.Missing)
        expected << u"failed: %1: not found, left out"_s.arg(In(name));
    // Standard output must be exactly the summary followed by one failed line per missing photo,
    // in project order.
    EXPECT_EQ(Lines(r.Out), expected) << r.Out.toStdString();
}

// "All" shows that a run with nothing to write still fails with exit code 1 rather than being
// refused as bad input.
INSTANTIATE_TEST_SUITE_P(Cli, CliMissingPhotoTest,
                         ::testing::Values(TMissingCase{"OneOfTwo",
                                                        {u"a.jpg"_s},
                                                        {u"gone.jpg"_s},
                                                        u"written 1, skipped 0, failed 1"_s},
                                           TMissingCase{"All",
                                                        {},
                                                        {u"gone.jpg"_s, u"lost.png"_s},
                                                        u"written 0, skipped 0, failed 2"_s}),
                         [](const auto& row) { return std::string(row.param.Name); });

// ---------------------------------------------------------------------------------------------
// The settings file.

struct TStoreCase {
    // Case name used by gtest, through PrintTo and the name generator.
    const char* Name;
    // Puts something at the store's path, after the conversion to PNG was stored.
    std::function<void(const QString& path)> Spoil;
    // Text that the single standard error line about the store must contain.
    QString Said;         // part of the one line on standard error
    // Whether the result still gets the PNG conversion, that is, whether the stored setting is
    // still read.
    bool ConversionKept;  // the stored conversion still applies
};

// Makes gtest print the case name rather than the struct's bytes.
void PrintTo(const TStoreCase& c, std::ostream* os) {
    *os << c.Name;
}

class CliSettingsStoreTest : public TCliFixture,
                             public ::testing::WithParamInterface<TStoreCase> {};

// Kind, size and content of whatever is at `path`, to see that it was left alone.
QByteArray Fingerprint(const QString& path) {
    // Zeroed so that no field is left undefined, whatever lstat fills in.
    struct stat info {};
    // lstat does not follow a symbolic link, so the entry at the path itself is described.
    if (::lstat(QFile::encodeName(path), &info) != 0) return "absent";
    // Mode and inode together tell a file from a folder or FIFO, and a replaced entry from the
    // original one.
    QByteArray print = QByteArray::number(info.st_mode) + ' ' + QByteArray::number(info.st_ino);
    // Content is read only for a regular file, since reading a FIFO with no writer would block.
    if (S_ISREG(info.st_mode)) print += ' ' + FileBytes(path);
    return print;
}

TEST_P(CliSettingsStoreTest, SaysSoOnceAndLeavesTheFile) {
    const TStoreCase& c = GetParam();
    // Stores a conversion to PNG, so the output name shows whether the store was still read.
    SetFlag(u"NeedNewFormat"_s, true);
    SetText(u"NewFormat"_s, u"PNG"_s);
    const QString store = Path(u"home/config/Kelvo Software/Tessary.reg"_s);
    // The store is spoiled only after the settings above were stored, then fingerprinted before
    // the run.
    c.Spoil(store);
    const QByteArray before = Fingerprint(store);
    MakeLogo();
    const QString photo = MakePhoto(u"a.jpg"_s, 40, 30, Qt::white);

    const TCliResult r = Run({u"apply"_s, MakeProject({photo})});

    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    // A kept conversion gives a.PNG; a store that cannot be read leaves the photo's own format,
    // a.jpg.
    EXPECT_EQ(OutputFiles(), QStringList{c.ConversionKept ? u"a.PNG"_s : u"a.jpg"_s});
    const QStringList said = Lines(r.Err).filter(store);
    // The store must be named on exactly one line, however many times it is read.
    ASSERT_EQ(said.size(), 1) << r.Err.toStdString();
    EXPECT_TRUE(said[0].contains(c.Said)) << said[0].toStdString();
    // The run must leave the spoiled entry as it found it: same kind, inode and content.
    EXPECT_EQ(Fingerprint(store), before);
}

// The store file is removed first, because mkdir and mkfifo fail when the path already exists.
void Replace(const QString& path, const std::function<bool(const QByteArray&)>& make) {
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(make(QFile::encodeName(path)));
}

INSTANTIATE_TEST_SUITE_P(Cli, CliSettingsStoreTest,
                         ::testing::Values(TStoreCase{"DamagedLine",
                                                      [](const QString& path) {
                                                          QFile file(path);
                                                          // Append keeps the stored entries, so only one line
                                                          // is bad and the conversion is still read.
                                                          ASSERT_TRUE(file.open(QIODevice::Append));
                                                          file.write("\"Skin\"=dword:nonsense\n");
                                                      },
                                                      u"has damaged lines (6)"_s, true},
                                           TStoreCase{"RandomBytes",
                                                      [](const QString& path) {
                                                          QFile file(path);
                                                          ASSERT_TRUE(
                                                              file.open(QIODevice::WriteOnly));
                                                          file.write(QByteArray::fromHex(
                                                              "8c1f00ff3a0a5b5d0d0af1e2d3c4"));
                                                      },
                                                      u"not a settings file"_s, false},
                                           TStoreCase{"Folder",
                                                      [](const QString& path) {
                                                          Replace(path, [](const QByteArray& p) {
                                                              return ::mkdir(p, 0700) == 0;
                                                          });
                                                      },
                                                      u"not a regular file"_s, false},
                                           TStoreCase{"Fifo",
                                                      [](const QString& path) {
                                                          Replace(path, [](const QByteArray& p) {
                                                              return ::mkfifo(p, 0600) == 0;
                                                          });
                                                      },
                                                      u"not a regular file"_s, false}),
                         [](const auto& row) { return std::string(row.param.Name); });

// ---------------------------------------------------------------------------------------------
// A project that is no regular file is refused before it is opened.

TEST_F(TCliFixture, FifoOrDeviceAsProjectIsRefusedAtOnce) {
    // A FIFO named like a project: opening it for reading with no writer would block, so it has to
    // be refused before any open.
    const QString fifo = Path(u"fifo.TSRY"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo), 0600), 0);
    const QString device = Path(u"device.TSRY"_s);
    // A symbolic link to a device, which the run has to treat as not a regular file either.
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, device));
    for (const QString& project : {fifo, device}) {
        const TCliResult r = Run({u"apply"_s, project});
        EXPECT_EQ(r.ExitCode, kBadInput);
        EXPECT_TRUE(
            r.Err.contains(u"cannot read the project file %1: not a regular file"_s.arg(project)))
            << r.Err.toStdString();
        // Nothing on standard output: the run stops before any summary is printed.
        EXPECT_TRUE(r.Out.isEmpty());
    }
}

}  // namespace
