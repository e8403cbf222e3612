#pragma once

#include "TPictureCodec.h"

// Windows and OS/2 bitmaps: every header version, 1 to 32 bits, bit fields with any masks,
// run-length 4, 8 and 24-bit, top-down rows, short and long palettes, and an embedded ICC
// profile. Pixel decoding is shared with the other containers of device-independent bitmaps.
class TBmpReader : public TPictureReader {
public:
    const char* Name() const override { return "BMP"; }
    bool Accepts(const QString& lowerExt, TByteView head) const override;
    bool ReadSize(TByteView file, const QString& lowerExt, QSize& size, QString& error) override;
    bool Read(TByteView file, const QString& lowerExt, const TDecodeOptions& options,
              TBitmap32& out, TPictureMetadata& meta, QString& error) override;
};
