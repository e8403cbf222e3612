// The worker pool of the parallel batch: bounded work in flight, every report back, and an
// exception turned into a failure of its photo.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "TPhotoPool.h"

namespace {

// Each report carries only its index and a path built from it, so index 3 gives "photo3.jpg";
// Outcome is not set here, so a Written outcome in a result shows that the work item itself ran.
TPhotoReport Photo(int index) {
    TPhotoReport report;
    report.Index = index;
    report.ImagePath = QStringLiteral("photo%1.jpg").arg(index);
    return report;
}

// Counts the work items running at once and remembers the highest count.
struct TInFlight {
    std::atomic<int> Now{0};
    std::atomic<int> Most{0};

    // The ++Now on entry and the --Now before returning bracket the work, so Now counts the items
    // inside Run at the same moment across the pool's threads.
    TPhotoReport Run(int index) {
        const int now = ++Now;
        int most = Most.load();
        // Most only ever rises: when another thread has raised it first, compare_exchange_weak
        // reloads `most` and the loop ends once `now` is no longer above it; a spurious failure
        // just tries again.
        while (now > most && !Most.compare_exchange_weak(most, now)) {
        }
        TPhotoReport report = Photo(index);
        report.Outcome = TPhotoOutcome::Written;
        --Now;
        return report;
    }
};

// The parameter is the worker count handed to the pool, taken from the values 1, 2 and 4 below.
class PhotoPoolTest : public ::testing::TestWithParam<int> {};

TEST_P(PhotoPoolTest, ReturnsEveryReportAndNeverRunsMoreThanItsWorkers) {
    const int workers = GetParam();
    TInFlight inFlight;
    TPhotoPool pool(workers);
    for (int i = 0; i < 40; ++i) pool.Submit(Photo(i), [&inFlight, i] { return inFlight.Run(i); });
    std::vector<TPhotoReport> reports = pool.Finish();

    ASSERT_EQ(reports.size(), 40u);
    std::sort(reports.begin(), reports.end(),
              [](const TPhotoReport& a, const TPhotoReport& b) { return a.Index < b.Index; });
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(reports[std::size_t(i)].Index, i);
        EXPECT_EQ(reports[std::size_t(i)].Outcome, TPhotoOutcome::Written);
    }
    // Forty short items give the pool many chances to overlap them, yet the peak count must stay
    // within the workers.
    EXPECT_LE(inFlight.Most.load(), workers);
    // Finish hands back each report once: a second call finds none left.
    EXPECT_TRUE(pool.Finish().empty());
}

INSTANTIATE_TEST_SUITE_P(Workers, PhotoPoolTest, ::testing::Values(1, 2, 4));

TEST(PhotoPool, AnExceptionFailsItsPhotoOnly) {
    for (const int workers : {1, 2}) {
        TPhotoPool pool(workers);
        // The thrown message becomes the Reason of photo 0's report, which keeps the path it was
        // submitted with, while photo 1 still comes back Written.
        pool.Submit(Photo(0), []() -> TPhotoReport { throw std::runtime_error("decoder broke"); });
        pool.Submit(Photo(1), [] {
            TPhotoReport report = Photo(1);
            report.Outcome = TPhotoOutcome::Written;
            return report;
        });
        std::vector<TPhotoReport> reports = pool.Finish();
        ASSERT_EQ(reports.size(), 2u);
        std::sort(reports.begin(), reports.end(),
                  [](const TPhotoReport& a, const TPhotoReport& b) { return a.Index < b.Index; });
        EXPECT_EQ(reports[0].Outcome, TPhotoOutcome::NotWritten);
        EXPECT_EQ(reports[0].ImagePath, QStringLiteral("photo0.jpg"));
        EXPECT_EQ(reports[0].Reason, QStringLiteral("decoder broke"));
        EXPECT_EQ(reports[1].Outcome, TPhotoOutcome::Written);
    }
}

}  // namespace
