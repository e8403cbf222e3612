// Loading and saving speed on a corpus of real photos: prints one line per size class with the
// median time of each step and the peak memory of the process.
//
//   bench_codecs <corpus folder> [photos per class] [output folder]
//
// The corpus is the one bench/run-codecs.sh prepares (24mp/*.jpg, 12mp/*.jpg).
#include <sys/resource.h>

#include <QDir>
#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "KelvoImageUtils.h"

namespace {

// Takes the vector by value so sorting leaves the caller's samples alone; an even count gives the
// upper middle, e.g. sorted {1,2,3,4} returns v[2] = 3, and an empty list gives 0.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double TimeMs(const std::function<bool()>& step, bool& ok) {
    QElapsedTimer timer;
    timer.start();
    // The step runs before `ok` is tested, so every step is timed even after an earlier failure,
    // while `ok` stays false once set.
    ok = step() && ok;
    return double(timer.nsecsElapsed()) / 1e6;
}

// Treats ru_maxrss as kilobytes and divides by 1024; the value is the peak over the whole run, not
// per size class.
long PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

struct TSteps {
    std::vector<double> Load, LoadHinted, Blend, SaveJpeg, SavePng, SaveTiff, SaveBmp;
};

bool RunPhoto(const QString& photo, const QString& out, TSteps& t) {
    bool ok = true;
    TBitmap32 bitmap;
    // Success is judged only by the error string being empty, and each failure is printed with the
    // photo's path.
    auto load = [&](TBitmap32& b, int w, int h) {
        QString error;
        LoadPictureToBitmap32(&b, photo, w, h, error);
        if (!error.isEmpty())
            std::fprintf(stderr, "%s: %s\n", qPrintable(photo), qPrintable(error));
        return error.isEmpty();
    };
    t.Load.push_back(TimeMs([&] { return load(bitmap, -1, -1); }, ok));
    TBitmap32 small;
    // Loads into its own bitmap so the full-size `bitmap` stays intact for the blend and the
    // saves.
    t.LoadHinted.push_back(TimeMs([&] { return load(small, 100, 80); }, ok));
    // The heaviest drawing a batch does: a photo-sized, half-transparent layer over the photo.
    TBitmap32 layer(bitmap.Width(), bitmap.Height());
    layer.Clear(0x80FFFFFF);
    const TCombine merge{cmMerge, 191};
    t.Blend.push_back(TimeMs(
        [&] {
            layer.DrawTo(bitmap, 0, 0, merge);
            return true;
        },
        ok));
    // Every photo writes to the same four file names in `out`, so each save overwrites the last,
    // and main removes them at the end.
    auto save = [&](const char* ext) {
        return TimeMs([&] { return SaveBitmap32ToFile(&bitmap, out + QLatin1String(ext), -1); },
                      ok);
    };
    t.SaveJpeg.push_back(save("/r.jpg"));
    t.SavePng.push_back(save("/r.png"));
    t.SaveTiff.push_back(save("/r.tif"));
    t.SaveBmp.push_back(save("/r.bmp"));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <corpus folder> [photos per class] [output folder]\n",
                     argv[0]);
        return 2;
    }
    const QString corpus = QString::fromLocal8Bit(argv[1]);
    // A non-numeric or zero count becomes 0 from atoi and is raised to 1; without the argument up
    // to 1000 photos per class are used.
    const int perClass = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
    const QString out = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QDir::tempPath();

    std::printf("%-6s %6s %9s %11s %9s %9s %9s %9s %9s\n", "class", "photos", "load_ms",
                "load1/8_ms", "blend_ms", "jpeg_ms", "png_ms", "tiff_ms", "bmp_ms");
    bool ok = true;
    for (const char* cls : {"12mp", "24mp"}) {
        const QDir dir(corpus + QLatin1Char('/') + QLatin1String(cls));
        QStringList photos = dir.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
        photos = photos.mid(0, perClass);
        // A class folder with no photos is skipped and prints no line.
        if (photos.isEmpty()) continue;
        TSteps t;
        // RunPhoto is called before `ok` is tested, so one failing photo does not stop the rest.
        for (const QString& name : photos) ok = RunPhoto(dir.filePath(name), out, t) && ok;
        std::printf("%-6s %6lld %9.1f %11.1f %9.1f %9.1f %9.1f %9.1f %9.1f\n", cls,
                    static_cast<long long>(photos.size()), Median(t.Load), Median(t.LoadHinted),
                    Median(t.Blend), Median(t.SaveJpeg), Median(t.SavePng), Median(t.SaveTiff),
                    Median(t.SaveBmp));
    }
    std::printf("peak_rss_mb %ld\n", PeakRssMb());
    for (const char* ext : {"r.jpg", "r.png", "r.tif", "r.bmp"})
        QDir(out).remove(QLatin1String(ext));
    // Exit code 1 means at least one load or save failed somewhere in the run.
    return ok ? 0 : 1;
}
