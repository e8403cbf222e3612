#pragma once

#include "TPictureCodec.h"

// WebP files that carry EXIF: the JPEG orientation rule applies to them too, which Qt's WebP
// plugin ignores. Pixels come from Qt's WebP plugin; other WebP files go straight to Qt.
class TWebpReader : public TPictureReader {
public:
    const char* Name() const override { return "WebP+EXIF"; }
    bool Accepts(const QString& lowerExt, TByteView head) const override;
    bool ReadSize(TByteView file, const QString& lowerExt, QSize& size, QString& error) override;
    bool Read(TByteView file, const QString& lowerExt, const TDecodeOptions& options,
              TBitmap32& out, TPictureMetadata& meta, QString& error) override;
};
