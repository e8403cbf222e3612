#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "TBitmap32.h"
#include "TPictureMetadata.h"

// Pictures above this many pixels are refused before any large allocation.
constexpr std::int64_t MaxPicturePixels = 500'000'000;

// A few bytes that declare a large picture are a decompression bomb: no real picture compresses
// beyond a format's ratio, so readers refuse such a file before allocating. Pictures up to
// 16 megapixels are never refused this way.
inline bool IsDecompressionBomb(std::int64_t pixels, std::size_t fileBytes,
                                std::int64_t maxPixelsPerByte) {
    constexpr std::int64_t kAlwaysAllowed = 16'000'000;
    return pixels > kAlwaysAllowed && pixels > std::int64_t(fileBytes) * maxPixelsPerByte;
}

// A read-only view of a whole picture's bytes: a file read into memory or a caller's buffer.
struct TByteView {
    const std::uint8_t* Data = nullptr;
    std::size_t Size = 0;
};

struct TDecodeOptions {
    // Both > 0: decode at the smallest reduced scale that is still at least this large
    // (where the format can), or render a metafile at this size.
    int HintWidth = -1;
    int HintHeight = -1;
    std::int64_t MaxPixels = MaxPicturePixels;
    // False: the caller does not keep EXIF, XMP or the ICC profile, and readers may skip them.
    bool WantMetadata = true;
    // True: a reader that finds damaged data returns what it could decode, with DamagedText()
    // in `error`, instead of failing with it.
    bool AcceptDamaged = false;
};

// Failure texts that say what kind of failure it was; the batch shows them as a photo's reason.
// A reader whose decoder reports damaged data (a stream that ends early, corrupt data) fails
// with DamagedText of the decoder's own words; one that runs out of memory with
// NotEnoughMemoryText.
inline QString DamagedText(const QString& decoderWords) {
    return QStringLiteral("damaged: ") + decoderWords;
}
inline bool IsDamagedText(const QString& text) {
    return text.startsWith(QLatin1String("damaged: "));
}
inline QString NotEnoughMemoryText() {
    return QStringLiteral("not enough memory");
}

// One file format's reader. Readers never throw: they return false with an error text
// (English, like the loader's own texts) and leave `out` untouched on failure. A reader that
// returns a damaged picture because the options accept one says so in `error`. They see bytes
// only, never a file: lowerExt is the extension of the name the bytes came with, for formats
// that have no signature.
class TPictureReader {
public:
    virtual ~TPictureReader() = default;
    virtual const char* Name() const = 0;
    // lowerExt: the file's extension in lower case with its dot (".jpg"); head: the first bytes.
    virtual bool Accepts(const QString& lowerExt, TByteView head) const = 0;
    // The picture's upright size (orientation applied) without a full decode where possible.
    virtual bool ReadSize(TByteView file, const QString& lowerExt, QSize& size, QString& error) = 0;
    // Decodes into `out` (upright, ARGB not premultiplied) and fills `meta` when it can.
    virtual bool Read(TByteView file, const QString& lowerExt, const TDecodeOptions& options,
                      TBitmap32& out, TPictureMetadata& meta, QString& error) = 0;
};

// One file format's writer: encodes into memory; the caller writes the file atomically.
class TPictureWriter {
public:
    virtual ~TPictureWriter() = default;
    virtual const char* Name() const = 0;
    virtual bool Accepts(const QString& lowerExt) const = 0;
    // dpi: -1 for not set. meta may be null; a writer that can embed metadata does so with
    // the orientation set upright and without an embedded thumbnail.
    virtual bool Encode(const TBitmap32& bitmap, const QString& lowerExt, int dpi,
                        const TPictureMetadata* meta, QByteArray& out, QString& error) = 0;
};

// The readers and writers in the order they are tried. Each format module registers
// itself in TPictureCodecs.cpp.
const std::vector<std::unique_ptr<TPictureReader>>& PictureReaders();
const std::vector<std::unique_ptr<TPictureWriter>>& PictureWriters();
