#pragma once

#include "TPictureCodec.h"

// ZSoft PCX version 5: three 8-bit colour planes, run-length coded; for .dcx the same picture as
// the one page of a multipage file. PCX readers know no transparency, so alpha is dropped.
class TPcxWriter : public TPictureWriter {
public:
    const char* Name() const override { return "PCX"; }
    bool Accepts(const QString& lowerExt) const override;
    bool Encode(const TBitmap32& bitmap, const QString& lowerExt, int dpi,
                const TPictureMetadata* meta, QByteArray& out, QString& error) override;
};
