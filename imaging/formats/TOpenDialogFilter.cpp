#include "TOpenDialogFilter.h"

#include <QImageReader>

namespace {

struct TFormatEntry {
    const char* Name;
    const char* Patterns;  // separated by ';'
    const char* QtFormat;  // the Qt image format that reads them; null: one of our readers
};

// The formats of the dialog that load here. Left out, because no reader for them exists on
// this system: DICOM (*.dcm;*.dic;*.dicom;*.v2), Enhanced Windows Metafile (*.emf), the image
// library's own vector, layer and layers-and-objects files (*.iev, *.lyr, *.all), raw fax
// streams (*.fax;*.g3n;*.g3f; a fax in a TIFF file still loads through the TIFF entry) and
// Microsoft HD Photo (*.wdp;*.hdp). HEIF, AVIF and WebP, which phones and browsers write,
// are added before "Все файлы".
constexpr TFormatEntry kEntries[] = {
    {"TIFF Bitmap", "*.tif;*.tiff;*.xif", "tiff"},
    {"CompuServe Bitmap", "*.gif", "gif"},
    {"JPEG Bitmap", "*.jpg;*.jpeg;*.jpe;*.jif", nullptr},
    {"PaintBrush", "*.pcx", nullptr},
    {"Windows Bitmap", "*.bmp;*.dib;*.rle", "bmp"},
    {"Windows Icon", "*.ico", "ico"},
    {"Windows Cursor", "*.cur", "cur"},
    {"Portable Network Graphics", "*.png", "png"},
    {"Windows Metafile", "*.wmf", nullptr},
    {"Targa Bitmap", "*.tga;*.targa;*.vda;*.icb;*.vst;*.pix", nullptr},
    {"Portable Pixmap, GrayMap, BitMap", "*.pxm;*.ppm;*.pgm;*.pbm", "ppm"},
    {"Wireless Bitmap", "*.wbmp", "wbmp"},
    {"JPEG2000", "*.jp2", nullptr},
    {"JPEG2000 Code Stream", "*.j2k;*.jpc;*.j2c", nullptr},
    {"Multipage PCX", "*.dcx", nullptr},
    {"Camera RAW",
     "*.crw;*.cr2;*.nef;*.raw;*.pef;*.raf;*.x3f;*.bay;*.orf;*.srf;*.mrw;*.dcr;*.sr2;*.dng",
     nullptr},
    {"Photoshop PSD", "*.psd", nullptr},
    {"HEIF Image", "*.heic;*.heif", nullptr},
    {"AV1 Image", "*.avif", nullptr},
    {"WebP Image", "*.webp", "webp"},
};

bool Loads(const TFormatEntry& entry) {
    return !entry.QtFormat || QImageReader::supportedImageFormats().contains(entry.QtFormat);
}

}  // namespace

QString TFileFilter::Description() const {
    return Name + QStringLiteral(" (") + Patterns.join(QLatin1Char(';')) + QLatin1Char(')');
}

std::vector<TFileFilter> OpenImageDialogFilters() {
    std::vector<TFileFilter> formats;
    for (const TFormatEntry& entry : kEntries)
        if (Loads(entry))
            formats.push_back({QString::fromUtf8(entry.Name),
                               QString::fromLatin1(entry.Patterns).split(QLatin1Char(';'))});

    TFileFilter all{QStringLiteral("Все поддерживаемые форматы"), {}};
    for (const TFileFilter& f : formats) all.Patterns << f.Patterns.first();
    std::vector<TFileFilter> filters;
    filters.push_back(all);
    filters.insert(filters.end(), formats.begin(), formats.end());
    filters.push_back({QStringLiteral("Все файлы"), {QStringLiteral("*.*")}});
    return filters;
}

QString OpenImageDialogQtFilter() {
    QStringList entries;
    for (const TFileFilter& f : OpenImageDialogFilters())
        entries << f.Name + QStringLiteral(" (") + f.Patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    return entries.join(QStringLiteral(";;"));
}
