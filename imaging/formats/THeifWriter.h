#pragma once

#include "TPictureCodec.h"

// HEIF (.heic, .heif: HEVC) and AVIF (.avif: AV1) through libheif's encoders, at quality 80 like
// our JPEG results, alpha included, with the picture's EXIF (upright), XMP and ICC profile.
class THeifWriter : public TPictureWriter {
public:
    static constexpr int kQuality = 80;

    const char* Name() const override { return "HEIF"; }
    bool Accepts(const QString& lowerExt) const override;
    bool Encode(const TBitmap32& bitmap, const QString& lowerExt, int dpi,
                const TPictureMetadata* meta, QByteArray& out, QString& error) override;
};
