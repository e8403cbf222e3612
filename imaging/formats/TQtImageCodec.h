#pragma once

#include "TPictureCodec.h"

// The fallback for every format Qt's image I/O and its plugins read (PNG, GIF, TIFF, WebP, PNM,
// ...): upright by the file's orientation, metadata through the metadata library.
class TQtImageReader : public TPictureReader {
public:
    TQtImageReader();
    const char* Name() const override { return "Qt"; }
    // By content only: a file that no reader recognises is not a picture.
    bool Accepts(const QString& lowerExt, TByteView head) const override;
    bool ReadSize(TByteView file, const QString& lowerExt, QSize& size, QString& error) override;
    bool Read(TByteView file, const QString& lowerExt, const TDecodeOptions& options,
              TBitmap32& out, TPictureMetadata& meta, QString& error) override;
};

// PNG (compression level 5, with alpha), BMP (24-bit, uncompressed), TIFF (uncompressed, with
// alpha); the metadata goes into PNG and TIFF.
class TQtImageWriter : public TPictureWriter {
public:
    static constexpr int kPngCompression = 5;  // zlib level
    static constexpr int kWebpQuality = 80;

    const char* Name() const override { return "Qt"; }
    bool Accepts(const QString& lowerExt) const override;
    bool Encode(const TBitmap32& bitmap, const QString& lowerExt, int dpi,
                const TPictureMetadata* meta, QByteArray& out, QString& error) override;
};
