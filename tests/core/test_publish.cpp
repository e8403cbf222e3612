// Publishing a written file under a name: claims that never take a name somebody else got,
// replacements that refuse what is not a file, the system's own reasons, and the clean-up of
// temporaries that killed runs left behind.

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <thread>
#include <vector>

#include "TAtomicFile.h"
#include "TestFiles.h"

using testing_tessary::ReadAll;
using testing_tessary::WriteAll;

namespace {

// Place writes kOld into a "file" and pending files carry kNew, so ReadAll tells which bytes a
// name holds.
const QByteArray kOld = "old bytes";
const QByteArray kNew = "new bytes";

class Publish : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return m_dir.filePath(name); }
    // Everything in the folder, hidden files included: a temporary left behind shows here.
    QStringList Entries() const {
        // QDir::System adds the FIFOs and dangling links that Place makes, and sorting by name
        // lets tests compare against a sorted list.
        return QDir(m_dir.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       QDir::Name);
    }
    // Something of the given kind under `name`: a file, a folder, a FIFO or a dangling link.
    void Place(const QString& kind, const QString& name) const {
        // The 8-bit form of the path for the POSIX calls, encoded as QFile encodes file names.
        const QByteArray path = QFile::encodeName(PathOf(name));
        if (kind == QLatin1String("file")) {
            ASSERT_TRUE(WriteAll(PathOf(name), kOld));
        } else if (kind == QLatin1String("folder")) {
            ASSERT_TRUE(QDir().mkdir(PathOf(name)));
        } else if (kind == QLatin1String("fifo")) {
            ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
        } else {
            // Every other kind becomes a link to the relative name "nowhere", which does not exist
            // in the folder, so the link dangles.
            ASSERT_EQ(::symlink("nowhere", path.constData()), 0);
        }
    }

    QTemporaryDir m_dir;
};

// The pending file is written beside the taken name; NeverReplace must report Exists and leave the
// occupant, and the same object must then still publish under another name, adding exactly that
// one entry.
TEST_F(Publish, NeverReplaceLeavesATakenNameAloneAndKeepsTheBytesForAnother) {
    for (const char* kind : {"file", "folder", "fifo", "link"}) {
        SCOPED_TRACE(kind);
        const QString taken = QStringLiteral("taken-") + QLatin1String(kind);
        const QString other = QStringLiteral("other-") + QLatin1String(kind);
        Place(QLatin1String(kind), taken);
        const QStringList before = Entries();

        TPendingFile file;
        ASSERT_TRUE(file.Write(PathOf(taken), kNew));
        const TPublishResult refused = file.Publish(PathOf(taken), TPublishMode::NeverReplace);
        EXPECT_EQ(refused.Outcome, TPublishOutcome::Exists) << refused.Error.toStdString();
        // Only a regular file is read back: opening a FIFO for reading would wait for a writer,
        // and the other kinds are covered by the Entries comparison.
        if (QLatin1String(kind) == QLatin1String("file")) {
            EXPECT_EQ(ReadAll(PathOf(taken)), kOld);
        }

        const TPublishResult published = file.Publish(PathOf(other), TPublishMode::NeverReplace);
        EXPECT_EQ(published.Outcome, TPublishOutcome::Published) << published.Error.toStdString();
        EXPECT_EQ(ReadAll(PathOf(other)), kNew);
        QStringList after = before;
        after << other;
        after.sort();
        EXPECT_EQ(Entries(), after);
    }
}

// Eight pending files written for one name race to publish it; whatever order the threads run in,
// exactly one must get Published and the other seven Exists.
TEST_F(Publish, OnlyOneOfManyClaimsForTheSameNameWins) {
    constexpr int kClaims = 8;
    std::vector<std::unique_ptr<TPendingFile>> files;
    for (int i = 0; i < kClaims; ++i) {
        files.push_back(std::make_unique<TPendingFile>());
        ASSERT_TRUE(files.back()->Write(PathOf(QStringLiteral("name")), QByteArray::number(i)));
    }
    std::atomic<int> published{0}, exists{0};
    std::vector<std::thread> threads;
    threads.reserve(files.size());
    for (auto& file : files) {
        // Each thread gets a raw pointer; the owning unique_ptrs stay in files until every thread
        // has been joined.
        threads.emplace_back([&, f = file.get()] {
            const TPublishResult r =
                f->Publish(PathOf(QStringLiteral("name")), TPublishMode::NeverReplace);
            (r.Outcome == TPublishOutcome::Published ? published : exists)++;
        });
    }
    for (auto& thread : threads) thread.join();
    files.clear();  // the losers' temporaries go with them

    EXPECT_EQ(published.load(), 1);
    EXPECT_EQ(exists.load(), kClaims - 1);
    // Only the published name may remain once the losers are destroyed.
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("name")});
}

TEST_F(Publish, ReplaceTakesTheNameButNeverAFolderOrFifo) {
    for (const char* kind : {"file", "link", "folder", "fifo"}) {
        SCOPED_TRACE(kind);
        const QString name = QStringLiteral("target-") + QLatin1String(kind);
        Place(QLatin1String(kind), name);
        // A dangling link counts as replaceable: Replace must put a regular file in place of the
        // link itself, as the isSymLink check expects, rather than write through it.
        const bool replaceable = QByteArray(kind) == "file" || QByteArray(kind) == "link";

        TPendingFile file;
        ASSERT_TRUE(file.Write(PathOf(name), kNew));
        const TPublishResult result = file.Publish(PathOf(name), TPublishMode::Replace);
        if (replaceable) {
            EXPECT_EQ(result.Outcome, TPublishOutcome::Published) << result.Error.toStdString();
            EXPECT_EQ(ReadAll(PathOf(name)), kNew);
            EXPECT_FALSE(QFileInfo(PathOf(name)).isSymLink());
        } else {
            // Folders and FIFOs are refused with this exact message.
            EXPECT_EQ(result.Outcome, TPublishOutcome::Failed);
            EXPECT_EQ(result.Error, QStringLiteral("not a regular file"));
        }
    }
    // Whatever the outcome, no name matching the temporary pattern may remain.
    for (const QString& entry : Entries())
        EXPECT_FALSE(IsPendingTemporaryName(entry)) << entry.toStdString();
}

// Reasons the system gives, in its own words; these work for root too.
TEST_F(Publish, WriteErrorsSayWhatTheSystemSaid) {
    // "plain" is a regular file, so a path under it fails with the C library's text for ENOTDIR;
    // "absent" does not exist and gives the text for ENOENT.
    ASSERT_TRUE(WriteAll(PathOf(QStringLiteral("plain")), kOld));
    QString error;
    EXPECT_FALSE(WriteFileAtomically(PathOf(QStringLiteral("plain/x.png")), kNew, &error));
    EXPECT_EQ(error, QStringLiteral("Not a directory"));
    EXPECT_FALSE(WriteFileAtomically(PathOf(QStringLiteral("absent/x.png")), kNew, &error));
    EXPECT_EQ(error, QStringLiteral("No such file or directory"));

    // A full disk ends a write the same way a file size limit does: with the system's reason.
    rlimit saved{};
    // The soft file-size limit is cut to 1024 bytes and SIGXFSZ ignored, so the 64 KiB write fails
    // with EFBIG and its text "File too large" instead of ending the process.
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    limit.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool written = WriteFileAtomically(PathOf(QStringLiteral("big")),
                                             QByteArray(qsizetype{64} * 1024, 'b'), &error);
    // Limit and handler are restored right after the call, so the checks and later tests write
    // without the limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, QStringLiteral("File too large"));
    // Only "plain" remains: none of the three failed calls left a temporary or a partial "big".
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("plain")});
}

// The planted names differ from the stale one in a single way each: a five-character middle part,
// no leading dot, another shape, or an ordinary file name.
TEST_F(Publish, StaleTemporariesAreRemovedButALiveOneIsKept) {
    const QString stale = QStringLiteral(".a.png.tessary-Ab3dE6.tmp");
    const QStringList others = {
        QStringLiteral(".b.png.tessary-short.tmp"),  // not ours: the pattern differs
        QStringLiteral("c.png.tessary-Ab3dE6.tmp"),  // not hidden: could be the user's
        QStringLiteral(".notes.tmp"),
        QStringLiteral("d.png"),
    };
    const QStringList placed = QStringList(others) << stale;
    for (const QString& name : placed) ASSERT_TRUE(WriteAll(PathOf(name), kOld));
    // The live temporary exists while clean-up runs and must survive it, though its name has the
    // same shape as the stale one.
    TPendingFile live;
    ASSERT_TRUE(live.Write(PathOf(QStringLiteral("e.png")), kNew));
    const QStringList withLive = Entries();
    QStringList liveNames;
    // The live temporary is found by pattern, the planted stale name excluded; exactly one must
    // exist, named after e.png.
    for (const QString& name : withLive)
        if (IsPendingTemporaryName(name) && name != stale) liveNames << name;
    ASSERT_EQ(liveNames.size(), 1) << withLive.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(liveNames[0].startsWith(QStringLiteral(".e.png.tessary-")));

    // The return value is the number of files removed: only the stale one.
    EXPECT_EQ(RemoveStaleTemporaries(m_dir.path()), 1);

    QStringList expected = QStringList(others) << liveNames[0];
    expected.sort();
    EXPECT_EQ(Entries(), expected);
    // Publishing after the clean-up shows that the live temporary was kept whole.
    ASSERT_EQ(live.Publish(PathOf(QStringLiteral("e.png")), TPublishMode::NeverReplace).Outcome,
              TPublishOutcome::Published);
    EXPECT_EQ(ReadAll(PathOf(QStringLiteral("e.png"))), kNew);
}

}  // namespace
