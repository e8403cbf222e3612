// Every reader behind the one loading call, ours and the libraries' adapters (HEIF, JPEG 2000,
// raw, WebP, WMF, Qt's image I/O). The first byte says how the rest arrives: its low seven bits
// pick the file name (formats without a signature go by extension), its top bit asks for the
// reduced-scale decode of the photo list's thumbnails. Then size first and a full decode, as the
// photo list does.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "KelvoImageUtils.h"

namespace {

// Index = the first byte's low seven bits; run-fuzzers.sh prefixes each seed the same way.
const char* const kNames[] = {"picture",     "picture.tga", "picture.pcx",
                              "picture.dng", "picture.wmf", "picture.mask",
                              "picture.ico", "picture.pnm", "picture.wbmp"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const QString name = QString::fromLatin1(kNames[(data[0] & 0x7F) % std::size(kNames)]);
    const bool reduced = data[0] & 0x80;
    const TLoadSource source = TLoadSource::Memory(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)),
        name);

    TLoadOptions sizeOnly;
    sizeOnly.SizeOnly = true;
    LoadPicture(source, sizeOnly, nullptr);

    // A lower pixel limit than the program's keeps legitimate large pictures within the
    // fuzzer's memory limit; everything else runs as in the program.
    TLoadOptions options;
    options.MaxPixels = 50'000'000;
    if (reduced) {
        options.HintWidth = 100;
        options.HintHeight = 80;
    }
    TBitmap32 out;
    const TLoadResult result = LoadPicture(source, options, &out);
    if (result.Ok() &&
        (out.Empty() || std::int64_t(out.Width()) * out.Height() > options.MaxPixels ||
         result.Size != QSize(out.Width(), out.Height())))
        __builtin_trap();
    return 0;
}
