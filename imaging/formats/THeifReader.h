#pragma once

#include "TPictureCodec.h"

// HEIF and AVIF (what phones write) through libheif: the primary image, turned and mirrored
// by the file's own transformations (irot, imir), alpha included, EXIF, XMP and ICC kept.
class THeifReader : public TPictureReader {
public:
    const char* Name() const override { return "HEIF"; }
    bool Accepts(const QString& lowerExt, TByteView head) const override;
    bool ReadSize(TByteView file, const QString& lowerExt, QSize& size, QString& error) override;
    bool Read(TByteView file, const QString& lowerExt, const TDecodeOptions& options,
              TBitmap32& out, TPictureMetadata& meta, QString& error) override;
};
