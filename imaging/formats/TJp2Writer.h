#pragma once

#include "TPictureCodec.h"

// JPEG 2000 files (.jp2) and bare codestreams (.j2k, .jpc, .j2c), lossless (reversible wavelet),
// RGB with alpha when the picture has any transparency.
class TJp2Writer : public TPictureWriter {
public:
    const char* Name() const override { return "JPEG 2000"; }
    bool Accepts(const QString& lowerExt) const override;
    bool Encode(const TBitmap32& bitmap, const QString& lowerExt, int dpi,
                const TPictureMetadata* meta, QByteArray& out, QString& error) override;
};
