#pragma once

#include "TPictureCodec.h"

// ZSoft PCX: 1, 2, 4 and 8 bits per plane, 1 to 4 planes, run-length or raw.
class TPcxReader : public TPictureReader {
public:
    const char* Name() const override { return "PCX"; }
    bool Accepts(const QString& lowerExt, TByteView head) const override;
    bool ReadSize(TByteView file, const QString& lowerExt, QSize& size, QString& error) override;
    bool Read(TByteView file, const QString& lowerExt, const TDecodeOptions& options,
              TBitmap32& out, TPictureMetadata& meta, QString& error) override;
};

// Multipage PCX: a table of page offsets followed by PCX pictures; we show the first page.
class TDcxReader : public TPictureReader {
public:
    const char* Name() const override { return "DCX"; }
    bool Accepts(const QString& lowerExt, TByteView head) const override;
    bool ReadSize(TByteView file, const QString& lowerExt, QSize& size, QString& error) override;
    bool Read(TByteView file, const QString& lowerExt, const TDecodeOptions& options,
              TBitmap32& out, TPictureMetadata& meta, QString& error) override;
};
