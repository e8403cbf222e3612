// How long the live preview takes from the end of the delay to the picture on the screen: for a
// newly selected photo (decoded afresh) and when only a watermark value changed (the decoded
// photo is kept). Photos: the JPEGs named on the command line, or a synthetic 24-megapixel one.
//
//   bench_preview [photo.jpg ...]

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "TPreviewArea.h"
#include "TPreviewScheduler.h"
#include "TWaterMarkControls.h"
#include "TWaterMarkList.h"
#include "TWaterMarkPanel.h"

namespace {

QString SyntheticPhoto(const QDir& dir, int index) {
    constexpr int kWidth = 6000, kHeight = 4000;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x)
            line[x] = qRgb((x / 23 + index * 40) % 256, (y / 17) % 256, ((x ^ y) * 7) % 256);
    }
    const QString path = dir.filePath(QStringLiteral("synthetic%1.jpg").arg(index));
    image.save(path, "JPEG", 90);
    return path;
}

QString Logo(const QDir& dir) {
    QImage logo(400, 400, QImage::Format_ARGB32);
    logo.fill(QColor(255, 255, 255, 200));
    const QString path = dir.filePath(QStringLiteral("logo.png"));
    logo.save(path);
    return path;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir temp;
    const QDir dir(temp.path());
    QStringList photos = app.arguments().mid(1);
    if (photos.isEmpty())
        for (int i = 0; i < 3; ++i) photos << SyntheticPhoto(dir, i);

    TWaterMarkList job(temp.path() + QLatin1Char('/'));
    for (const QString& photo : photos) job.AddWaterMark(photo);
    int selected = 0;
    TWaterMarkControls controls(job, nullptr);
    controls.SetSelectionSource([&] { return selected; });
    TPanelValues values = controls.Panel()->Values();
    values.PicturePath = Logo(dir);
    controls.Panel()->SetValues(values);
    TPreviewScheduler& scheduler = controls.Scheduler();

    // The central area of the main window at its design size.
    TPreviewArea& area = *controls.PreviewArea();
    area.resize(680, 560);
    area.show();
    QCoreApplication::processEvents();

    const auto timeOne = [&] {
        QEventLoop loop;
        const auto connection =
            QObject::connect(&area, &TPreviewArea::picturePresented, &loop, &QEventLoop::quit);
        QElapsedTimer timer;
        timer.start();
        scheduler.TimerPreviewRenderTimer();
        loop.exec();
        QObject::disconnect(connection);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        // The file writer is not part of the figure, but must not overlap the next run.
        scheduler.WaitForWorkers();
        return ms;
    };

    std::vector<double> newPhoto, valueChanged;
    for (int i = 0; i < int(photos.size()); ++i) {
        selected = i;
        newPhoto.push_back(timeOne());
        for (int size = 0; size < 3; ++size) {
            values.SizeIndex = size;
            controls.Panel()->SetValues(values);
            valueChanged.push_back(timeOne());
        }
    }
    const QImage shown = area.Picture();
    std::printf("photos: %lld, %d x %d\n", static_cast<long long>(photos.size()), shown.width(),
                shown.height());
    std::printf("timer to screen, newly selected photo: median %.0f ms, worst %.0f ms\n",
                Median(newPhoto), *std::max_element(newPhoto.begin(), newPhoto.end()));
    std::printf("timer to screen, watermark value changed: median %.0f ms, worst %.0f ms\n",
                Median(valueChanged), *std::max_element(valueChanged.begin(), valueChanged.end()));
    return 0;
}
