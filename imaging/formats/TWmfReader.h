#pragma once

#include "TPictureCodec.h"

// Windows metafiles through libwmf, rendered with a transparent background. Without size hints
// the picture has the metafile's own size at 96 dpi; with both hints the larger hint decides:
// when the width hint is the larger, the width is that hint and the height follows the
// metafile's aspect ratio, otherwise the height is the height hint and the width follows.
class TWmfReader : public TPictureReader {
public:
    static constexpr double kDotsPerInch = 96.0;

    const char* Name() const override { return "WMF"; }
    bool Accepts(const QString& lowerExt, TByteView head) const override;
    bool ReadSize(TByteView file, const QString& lowerExt, QSize& size, QString& error) override;
    bool Read(TByteView file, const QString& lowerExt, const TDecodeOptions& options,
              TBitmap32& out, TPictureMetadata& meta, QString& error) override;
};
