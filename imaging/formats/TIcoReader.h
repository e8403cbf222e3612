#pragma once

#include "TPictureCodec.h"

// Windows icons and cursors. Of the pictures in a file we show the largest, then the deepest,
// then the first; each is a device-independent bitmap with its transparency mask, or a PNG.
class TIcoReader : public TPictureReader {
public:
    const char* Name() const override { return "ICO"; }
    bool Accepts(const QString& lowerExt, TByteView head) const override;
    bool ReadSize(TByteView file, const QString& lowerExt, QSize& size, QString& error) override;
    bool Read(TByteView file, const QString& lowerExt, const TDecodeOptions& options,
              TBitmap32& out, TPictureMetadata& meta, QString& error) override;
};
