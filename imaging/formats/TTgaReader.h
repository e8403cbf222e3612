#pragma once

#include "TPictureCodec.h"

// Truevision TGA: raw and run-length, colour-mapped, grey and true-colour (15/16/24/32 bits),
// any origin, with or without the version 2 footer. The format has no signature, so a file
// is taken by its extension and a header that makes sense.
class TTgaReader : public TPictureReader {
public:
    const char* Name() const override { return "TGA"; }
    bool Accepts(const QString& lowerExt, TByteView head) const override;
    bool ReadSize(TByteView file, const QString& lowerExt, QSize& size, QString& error) override;
    bool Read(TByteView file, const QString& lowerExt, const TDecodeOptions& options,
              TBitmap32& out, TPictureMetadata& meta, QString& error) override;
};
