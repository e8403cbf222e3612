#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

#include "TPictureCodec.h"

// Runs one reader over fuzz input the way the loader does: size first, then a full decode.
// A decoded picture must have a size within the pixel limit.
inline void FuzzOneReader(TPictureReader& reader, const std::uint8_t* data, std::size_t size,
                          const QString& ext) {
    const TByteView view{data, size};
    const TByteView head{data, size < 4096 ? size : 4096};  // as the loader shows readers
    if (!reader.Accepts(ext, head)) return;
    QSize pictureSize;
    QString error;
    reader.ReadSize(view, ext, pictureSize, error);
    // A lower pixel limit than the program's keeps legitimate large pictures within the
    // fuzzer's memory limit; everything else runs as in the program.
    TDecodeOptions options;
    options.MaxPixels = 50'000'000;
    TBitmap32 out;
    TPictureMetadata meta;
    if (reader.Read(view, ext, options, out, meta, error) &&
        (out.Empty() || std::int64_t(out.Width()) * out.Height() > options.MaxPixels))
        __builtin_trap();
}
