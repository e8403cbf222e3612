#pragma once

#include "TPictureCodec.h"

// Photoshop PSD and PSB: the merged picture (the "image data" section), 1, 8 and 16 bits,
// RGB, greyscale, duotone, indexed, bitmap and CMYK, raw or run-length. The layers are skipped;
// EXIF, XMP, IPTC and the ICC profile come from the image resources.
class TPsdReader : public TPictureReader {
public:
    const char* Name() const override { return "PSD"; }
    bool Accepts(const QString& lowerExt, TByteView head) const override;
    bool ReadSize(TByteView file, const QString& lowerExt, QSize& size, QString& error) override;
    bool Read(TByteView file, const QString& lowerExt, const TDecodeOptions& options,
              TBitmap32& out, TPictureMetadata& meta, QString& error) override;
};
