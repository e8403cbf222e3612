#pragma once

#include "TPictureCodec.h"

// Photoshop PSD: 8-bit RGB with alpha, run-length coded, one layer holding the picture and the
// merged picture with its transparency (negative layer count), as Photoshop and GIMP write it.
class TPsdWriter : public TPictureWriter {
public:
    // Photoshop's own limit for PSD (larger pictures need PSB).
    static constexpr int kMaxSide = 30000;

    const char* Name() const override { return "PSD"; }
    bool Accepts(const QString& lowerExt) const override;
    bool Encode(const TBitmap32& bitmap, const QString& lowerExt, int dpi,
                const TPictureMetadata* meta, QByteArray& out, QString& error) override;
};
