// Listing photos in the window's photo list: the time from the request to the last card, the
// time to the first card, and the longest the event loop went without running (how responsive
// the window stays). Compared with reading the same photos one after the other on the window's
// thread, as a list without workers would.
//
//   bench_photo_list <folder of photos> [count=100] [runs=3]

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "DlgProgress.h"
#include "TPhotoAdder.h"
#include "TPhotoList.h"
#include "TPhotoListModel.h"
#include "TPhotoListView.h"
#include "TWaterMarkList.h"

namespace {

// Timings of one listing, in milliseconds from the moment the photos were requested; firstCardMs
// stays 0 only when no row was ever inserted.
struct TRun {
    qint64 totalMs = 0;
    qint64 firstCardMs = 0;
    qint64 longestStallMs = 0;
    int rows = 0;
};

// Builds a new job, window, view, progress form and list on every call, so one run leaves no
// loaded rows or caches for the next; returns after the list emits AddingFinished.
TRun ListOnce(const QStringList& paths) {
    TWaterMarkList job;
    QWidget window;
    auto* view = new TPhotoListView(&window);
    (new QVBoxLayout(&window))->addWidget(view);
    auto* progress = new TProgressForm(&window);
    TPhotoList list(job, &window);
    list.AttachView(view);
    list.SetProgressForm(progress);
    window.resize(281, 700);
    window.show();
    // Lets the window show and lay itself out before the clocks start, so that work is not counted
    // as listing time.
    QCoreApplication::processEvents();

    TRun run;
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    QTimer ticker;
    // The ticker fires every 5 ms when the loop is free; restart() returns the gap since the
    // previous tick, so a loop blocked for 40 ms records a gap of about 40 ms, and an idle loop
    // about 5 ms.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        run.longestStallMs = std::max(run.longestStallMs, sinceTick.restart());
    });
    QObject::connect(list.Model(), &QAbstractItemModel::rowsInserted, [&] {
        // Clamped to at least 1 ms so a card inserted within the first millisecond still counts as
        // seen and is not overwritten by a later row.
        if (run.firstCardMs == 0) run.firstCardMs = std::max<qint64>(clock.elapsed(), 1);
    });
    QEventLoop loop;
    QObject::connect(&list, &TPhotoList::AddingFinished, &loop, &QEventLoop::quit);

    // Both clocks and the ticker start right before AddPhotos, so only the listing itself is
    // measured.
    clock.start();
    sinceTick.start();
    ticker.start(5);
    list.AddPhotos(paths);
    loop.exec();
    run.totalMs = clock.elapsed();
    run.rows = list.Model()->rowCount();
    return run;
}

// The baseline: the same photos added one by one on the calling thread, with no window, loop or
// workers.
qint64 ReadSerially(const QStringList& paths) {
    TWaterMarkList job;
    QElapsedTimer clock;
    clock.start();
    for (const QString& path : paths) job.AddWaterMark(path);
    return clock.elapsed();
}

}  // namespace

int main(int argc, char** argv) {
    // Without a display the offscreen platform lets the benchmark run anywhere; a platform already
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        out << "usage: bench_photo_list <folder of photos> [count=100] [runs=3]\n";
        return 2;
    }
    // A count or runs that is not a number reads as 0; a count of 0 is rejected below.
    const int count = args.size() > 2 ? args[2].toInt() : 100;
    const int runs = args.size() > 3 ? args[3].toInt() : 3;
    const QDir folder(args[1]);
    const QStringList names = folder.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    if (names.isEmpty() || count <= 0) {
        out << "no photos in " << args[1] << "\n";
        return 2;
    }
    QStringList paths;
    // Cycles through the folder's photos: with 40 files and count 100, entries are files 0 to 39,
    // then 0 to 39 again, then 0 to 19.
    for (int i = 0; i < count; ++i) paths << folder.filePath(names[i % names.size()]);

    out << "photos: " << count << " (" << names.size() << " files of " << args[1] << ")\n";
    out << "workers: " << QThread::idealThreadCount() << "\n";
    std::vector<TRun> results;
    for (int r = 0; r < runs; ++r) {
        const TRun run = ListOnce(paths);
        results.push_back(run);
        out << "run " << r + 1 << ": listed " << run.rows << " in " << run.totalMs
            << " ms, first card after " << run.firstCardMs << " ms, longest event-loop stall "
            << run.longestStallMs << " ms\n";
        out.flush();
    }
    // Sorted by total time so the middle entry is the median: index 1 of 3 runs, and with 4 runs
    // index 2, the upper of the two middle ones.
    std::sort(results.begin(), results.end(),
              [](const TRun& a, const TRun& b) { return a.totalMs < b.totalMs; });
    const TRun& median = results[results.size() / 2];
    // Photos per second from the median total, divided by at least 1 ms: 100 photos in 2500 ms
    // prints 40.0.
    out << "median: " << median.totalMs << " ms ("
        << QString::number(count * 1000.0 / std::max<qint64>(median.totalMs, 1), 'f', 1)
        << " photos/s)\n";
    const qint64 serial = ReadSerially(paths);
    out << "same photos read one after the other on one thread: " << serial << " ms\n";
    return 0;
}
