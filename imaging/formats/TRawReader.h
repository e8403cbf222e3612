#pragma once

#include "TPictureCodec.h"

// Camera raw files through LibRaw: the main image developed with the camera's white balance
// into sRGB (never the embedded preview), turned upright by the camera's orientation.
// Raw files are recognised by their extension: most are TIFF inside.
class TRawReader : public TPictureReader {
public:
    const char* Name() const override { return "RAW"; }
    bool Accepts(const QString& lowerExt, TByteView head) const override;
    bool ReadSize(TByteView file, const QString& lowerExt, QSize& size, QString& error) override;
    bool Read(TByteView file, const QString& lowerExt, const TDecodeOptions& options,
              TBitmap32& out, TPictureMetadata& meta, QString& error) override;

    static bool IsRawExtension(const QString& lowerExt);
};
