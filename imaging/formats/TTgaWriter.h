#pragma once

#include "TPictureCodec.h"

// Truevision TGA, uncompressed (every reader opens it), top-left origin, 24-bit colour or
// 32-bit with 8 alpha bits when the picture has transparency, with the version 2 footer.
class TTgaWriter : public TPictureWriter {
public:
    const char* Name() const override { return "TGA"; }
    bool Accepts(const QString& lowerExt) const override;
    bool Encode(const TBitmap32& bitmap, const QString& lowerExt, int dpi,
                const TPictureMetadata* meta, QByteArray& out, QString& error) override;
};
