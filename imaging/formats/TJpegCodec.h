#pragma once

#include "TPictureCodec.h"

// JPEG through the JPEG codec library: upright by the EXIF orientation, reduced-scale decoding
// for size hints, CMYK and YCCK (Adobe inverted or plain) converted to RGB, metadata from our
// own walk of the marker segments.
class TJpegReader : public TPictureReader {
public:
    const char* Name() const override { return "JPEG"; }
    // Any file that starts like a JPEG, and ".mask" files whatever they hold.
    bool Accepts(const QString& lowerExt, TByteView head) const override;
    bool ReadSize(TByteView file, const QString& lowerExt, QSize& size, QString& error) override;
    bool Read(TByteView file, const QString& lowerExt, const TDecodeOptions& options,
              TBitmap32& out, TPictureMetadata& meta, QString& error) override;
};

// Baseline JPEG at quality 80 with 4:2:0 chroma, alpha dropped, the metadata in its segments.
class TJpegWriter : public TPictureWriter {
public:
    static constexpr int kQuality = 80;

    const char* Name() const override { return "JPEG"; }
    bool Accepts(const QString& lowerExt) const override;
    bool Encode(const TBitmap32& bitmap, const QString& lowerExt, int dpi,
                const TPictureMetadata* meta, QByteArray& out, QString& error) override;
};
