// The memory budget of a batch: photos run together while their memory fits, a large one runs
// alone, and one larger than the whole budget is not processed while the others are.
#include <gtest/gtest.h>

#include <QImageReader>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <utility>

#include "TBatchRun.h"
#include "TPhotoPool.h"
#include "WaterMarkClasses.h"
#include "WaterMarkTestUtils.h"

namespace {

using wmtest::TTempFolder;
using wmtest::WriteImage;

TPhotoReport Photo(int index) {
    TPhotoReport report;
    report.Index = index;
    report.Outcome = TPhotoOutcome::Written;
    return report;
}

// Work items that hold until `together` of them run at once, and remember how many ran beside
// each. The wait has a generous safety limit, so a pool that never admits that many fails the
// test instead of hanging it.
class TGate {
public:
    explicit TGate(int together) : m_together(together) {}

    TPhotoReport Run(int index) {
        std::unique_lock lock(m_mutex);
        ++m_now;
        m_most = std::max(m_most, m_now);
        m_atStart[index] = m_now;
        m_open = m_open || m_now >= m_together;
        m_changed.notify_all();
        if (index < m_together)
            m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_open; });
        --m_now;
        return Photo(index);
    }
    int Most() {
        const std::lock_guard lock(m_mutex);
        return m_most;
    }
    int AtStart(int index) {
        const std::lock_guard lock(m_mutex);
        return m_atStart[index];
    }

private:
    const int m_together;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_now = 0;
    int m_most = 0;
    bool m_open = false;  // as many ran at once as the test waits for
    std::map<int, int> m_atStart;
};

TEST(MemoryBudget, PhotosRunTogetherWhileTheirMemoryFits) {
    // Four workers, but only three photos of 30 fit a budget of 100.
    TGate gate(3);
    TPhotoPool pool(4);
    pool.SetMemoryBudget(100);
    for (int i = 0; i < 6; ++i)
        pool.Submit(
            Photo(i), [&gate, i] { return gate.Run(i); }, 30);
    EXPECT_EQ(pool.Finish().size(), 6u);
    EXPECT_EQ(gate.Most(), 3);
}

TEST(MemoryBudget, APhotoLargerThanTheBudgetRunsAlone) {
    TGate gate(2);
    TPhotoPool pool(4);
    pool.SetMemoryBudget(100);
    const int memory[] = {30, 30, 150, 30};
    for (int i = 0; i < 4; ++i)
        pool.Submit(
            Photo(i), [&gate, i] { return gate.Run(i); }, memory[i]);
    EXPECT_EQ(pool.Finish().size(), 4u);
    EXPECT_EQ(gate.AtStart(1), 2);  // the first two together
    EXPECT_EQ(gate.AtStart(2), 1);  // the large one alone
}

TEST(MemoryBudget, EstimateFollowsTheDeclaredSizeAndTheResize) {
    TTempFolder files;
    TWaterMarkSettings settings;
    const QString photo = WriteImage(files.File(QStringLiteral("p.png")), 100, 50, Qt::red);
    const std::optional<std::int64_t> plain = EstimatedPhotoMemory(settings, photo);
    ASSERT_TRUE(plain);
    // At least the decoded photo, at most a few copies of it.
    EXPECT_GE(*plain, 100 * 50 * 4);
    EXPECT_LE(*plain, 100 * 50 * 4 * 4);
    settings.NeedResize = true;
    settings.ResizeW = 1000;
    settings.ResizeH = 500;
    EXPECT_GT(EstimatedPhotoMemory(settings, photo).value_or(0), *plain + 1000 * 500 * 4);
    EXPECT_FALSE(EstimatedPhotoMemory(settings, files.File(QStringLiteral("gone.png"))));
}

TEST(MemoryBudget, APhotoThatCannotFitIsRefusedAndTheOthersWritten) {
    TTempFolder photos, out;
    TWaterMarkList job;
    job.SavePath = out.dir.path();
    job.OriginalFileName = true;
    job.WTPaintType = true;
    job.WTSize = 50;
    job.DrawImgPath = WriteImage(photos.File(QStringLiteral("logo.png")), 8, 8, Qt::white);
    for (const auto& [name, side] : {std::pair{"a.png", 40}, {"huge.png", 400}, {"b.png", 40}})
        job.AddWaterMark(WriteImage(photos.File(QString::fromLatin1(name)), side, side, Qt::blue));

    TBatchRun run(job, nullptr, nullptr);
    run.SetWorkers(2);
    // Room for the small photos (40 x 40), not for the large one (400 x 400) even alone.
    const std::int64_t budget = 100'000;
    ASSERT_LT(*EstimatedPhotoMemory(job.Settings(), job.WaterMarks[0]->ImagePath), budget / 2);
    run.SetMemoryBudget(budget);
    const TBatchReport report = run.RunAll();

    ASSERT_EQ(report.Photos.size(), 3u);
    EXPECT_EQ(report.Photos[0].Outcome, TPhotoOutcome::Written);
    EXPECT_EQ(report.Photos[2].Outcome, TPhotoOutcome::Written);
    EXPECT_EQ(report.Photos[1].Outcome, TPhotoOutcome::NotWritten);
    EXPECT_EQ(report.Photos[1].ImagePath, job.WaterMarks[1]->ImagePath);
    EXPECT_TRUE(report.Photos[1].Reason.startsWith(
        QStringLiteral("too large for the memory budget: needs 2 MiB, budget 0 MiB")))
        << report.Photos[1].Reason.toStdString();
    EXPECT_EQ(out.Files(), QStringList({QStringLiteral("a.png"), QStringLiteral("b.png")}));
}

}  // namespace
