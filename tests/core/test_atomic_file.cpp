// Atomic file replacement: the target is complete after success and untouched after a failure,
// and no temporary file is left beside it either way.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QTemporaryDir>
#include <csignal>

#include "TAtomicFile.h"
#include "TestFiles.h"

using testing_tessary::ReadAll;
using testing_tessary::WriteAll;

namespace {

// Each test gets its own temporary folder, removed with the fixture, so Entries() shows only what
// the test and the code under test put there.
class AtomicFile : public ::testing::Test {
protected:
    QString PathOf(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    // Everything in the folder, hidden files included: a temporary left behind shows here.
    QStringList Entries() const {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir m_dir;
};

// While alive, a file may not grow beyond `bytes`: writes past it fail, even for root.
class TFileSizeLimit {
public:
    // Only the soft limit is lowered and the hard limit keeps its saved value, so the destructor
    // can raise the soft limit back again.
    explicit TFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed process
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int) = SIG_DFL;
};

// The cases cover no earlier file, a longer target whose leftover tail would show if it were only
// overwritten, a shorter target, and an empty result.
TEST_F(AtomicFile, TargetHoldsExactlyTheNewBytes) {
    const struct {
        const char* name;
        QByteArray before;  // null: no file yet
        QByteArray bytes;
    } cases[] = {
        {"new file", QByteArray(), "fresh contents"},
        {"longer file replaced", QByteArray(4096, 'x'), "short"},
        {"shorter file replaced", "old", QByteArray(100000, 'y')},
        {"emptied", "old", QByteArray("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = PathOf("target.txt");
        // All cases share one path, so removing it first keeps each case from seeing the one
        // before.
        QFile::remove(path);
        if (!c.before.isNull()) {
            ASSERT_TRUE(WriteAll(path, c.before));
        }
        QString error;
        EXPECT_TRUE(WriteFileAtomically(path, c.bytes, &error)) << error.toStdString();
        EXPECT_EQ(ReadAll(path), c.bytes);
        // A single entry means no temporary file was left beside the target after success.
        EXPECT_EQ(Entries(), QStringList{QStringLiteral("target.txt")});
    }
}

TEST_F(AtomicFile, FailedWriteLeavesTheOldFileUntouched) {
    const QString path = PathOf("target.txt");
    ASSERT_TRUE(WriteAll(path, "old contents"));
    QString error;
    {
        // 256 KiB of content against a 1024-byte limit cannot be written, so the failure path
        // runs; the old bytes and a lone entry must remain afterwards.
        const TFileSizeLimit limit(1024);
        EXPECT_FALSE(WriteFileAtomically(path, QByteArray(qsizetype{256} * 1024, 'n'), &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadAll(path), QByteArray("old contents"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("target.txt")});
}

// Without TMissingFolder::Create the call must fail with a message and create nothing, not even
// the first folder "a"; with it, the whole chain a/b is made.
TEST_F(AtomicFile, MissingFolderFailsUnlessAskedToCreateIt) {
    const QString path = PathOf("a/b/target.txt");
    QString error;
    EXPECT_FALSE(WriteFileAtomically(path, "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(PathOf("a")));

    EXPECT_TRUE(WriteFileAtomically(path, "x", TMissingFolder::Create, &error));
    EXPECT_EQ(ReadAll(path), QByteArray("x"));
}

TEST_F(AtomicFile, FolderInTheWayIsAnError) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("target")));
    ASSERT_TRUE(WriteAll(PathOf("blocker"), "a file"));
    // One blocker is a folder at the target's own name, the other a regular file where a parent
    // folder would have to be; both fail even with Create, and neither is changed.
    for (const char* name : {"target", "blocker/target.txt"}) {
        SCOPED_TRACE(name);
        QString error;
        EXPECT_FALSE(WriteFileAtomically(PathOf(name), "x", TMissingFolder::Create, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_TRUE(QFileInfo(PathOf("target")).isDir());
    EXPECT_EQ(ReadAll(PathOf("blocker")), QByteArray("a file"));
}

}  // namespace
