#pragma once

#include "TPictureCodec.h"

// JPEG 2000, both the boxed file (.jp2) and the bare codestream (.j2k, .jpc, .j2c), through
// OpenJPEG. Size hints pick a reduced resolution level, as the JPEG codec picks a scale.
class TJp2Reader : public TPictureReader {
public:
    const char* Name() const override { return "JPEG 2000"; }
    bool Accepts(const QString& lowerExt, TByteView head) const override;
    bool ReadSize(TByteView file, const QString& lowerExt, QSize& size, QString& error) override;
    bool Read(TByteView file, const QString& lowerExt, const TDecodeOptions& options,
              TBitmap32& out, TPictureMetadata& meta, QString& error) override;
};
