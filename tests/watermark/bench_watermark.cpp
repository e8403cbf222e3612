// Figures for the engine's speed goals: adding many large photos to the list and a batch run.
// Not a test: run through run-bench.sh.
#include <sys/resource.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

#include "WaterMarkClasses.h"

namespace {

// Reads ru_maxrss as kilobytes, which is how Linux reports it, so dividing by 1024 gives
// megabytes; for example, 524288 kB prints as 512.
long PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the bench run without a display, but only when the caller has
    // not already picked a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Defaults are 200 photos to add and a batch of 10. A non-numeric argument makes atoi return
    // 0.
    const int photos = argc > 1 ? std::atoi(argv[1]) : 200;
    const int batch = argc > 2 ? std::atoi(argv[2]) : 10;

    QTemporaryDir dir;
    // The pattern gives the JPEG real detail to encode and decode, unlike a flat colour.
    QImage image(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x ^ y) % 256));
    const QString first = dir.filePath(QStringLiteral("photo0.jpg"));
    image.save(first, "JPEG", 85);
    // Only the first photo is encoded; the rest are file copies, so setup stays quick while the
    // add loop still reads every file.
    for (int k = 1; k < photos; ++k)
        QFile::copy(first, dir.filePath(QStringLiteral("photo%1.jpg").arg(k)));

    TWaterMarkList job(dir.path() + QLatin1Char('/'));
    QElapsedTimer timer;
    timer.start();
    for (int k = 0; k < photos; ++k)
        job.AddWaterMark(dir.filePath(QStringLiteral("photo%1.jpg").arg(k)));
    const qint64 addMs = timer.elapsed();

    while (job.WTCount() > batch) job.DeleteArrElbyIdx(job.WTCount() - 1);
    // The list has already been cut back from the end to the batch size, so the run below draws
    // only the first photos.
    QDir(dir.path()).mkdir(QStringLiteral("out"));
    job.SavePath = dir.filePath(QStringLiteral("out"));
    job.DrawText = QStringLiteral("Tessary");
    job.WTText_Color = clWhite32;
    job.WTText_Size = 72;
    job.WTText_RenderQuality = 2;
    job.WTType = wtFill;
    job.WTBlend = 50;
    job.WTTextSized = true;
    job.WTSize = 20;
    timer.restart();
    // -1 runs the whole list rather than a single index.
    const TBatchReport report = job.Start(-1);
    const qint64 batchMs = timer.elapsed();

    QTextStream out(stdout);
    out << "add " << photos << " photos of 4000x3000 JPEG: " << addMs << " ms ("
        << double(addMs) / photos << " ms per photo)\n";
    out << "batch of " << report.Photos.size() << " photos, text fill: " << batchMs << " ms ("
        << double(batchMs) / std::max<std::size_t>(1, report.Photos.size()) << " ms per photo)\n";
    out << "peak resident memory: " << PeakRssMb() << " MB\n";
    return 0;
}
