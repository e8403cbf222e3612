#pragma once

#include "TPictureCodec.h"

// GIF: the picture quantised to at most 256 colours with libimagequant (dithered), written with
// giflib. GIF knows one transparent colour: pixels below half opacity become transparent.
class TGifWriter : public TPictureWriter {
public:
    const char* Name() const override { return "GIF"; }
    bool Accepts(const QString& lowerExt) const override;
    bool Encode(const TBitmap32& bitmap, const QString& lowerExt, int dpi,
                const TPictureMetadata* meta, QByteArray& out, QString& error) override;
};
