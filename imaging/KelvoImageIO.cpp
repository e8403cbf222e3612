// Saving pictures: picks the writer for a file name (reading is in formats/TPictureLoader.cpp).
#include <QFileInfo>
#include <exception>

#include "KelvoImageUtils.h"
#include "TAtomicFile.h"
#include "TPictureCodec.h"

namespace {

// Gives the text after the last dot, lower-cased, with a leading dot. For example, "Photo.JPG"
// gives ".jpg", and a name without a suffix gives ".".
QString LowerExtension(const QString& fileName) {
    return QLatin1Char('.') + QFileInfo(fileName).suffix().toLower();
}

// The first writer in PictureWriters() order that accepts the extension is used; the result is
// null when none does.
TPictureWriter* FindWriter(const QString& lowerExt) {
    for (const auto& writer : PictureWriters())
        if (writer->Accepts(lowerExt)) return writer.get();
    return nullptr;
}

}  // namespace

TSaveResult EncodeBitmap32ForFile(const TBitmap32& Bitmap, const QString& FileName, int Dpi,
                                  QByteArray& Encoded) {
    const QString lowerExt = LowerExtension(FileName);
    TPictureWriter* writer = FindWriter(lowerExt);
    // Returns NoWriter with an empty Error before Encoded is touched.
    if (!writer) return {TSaveOutcome::NoWriter, {}};

    // Outcome starts as Failed, so a false return from Encode or a thrown exception leaves Failed
    // with the writer's or the exception's text in Error.
    TSaveResult result;
    try {
        if (!writer->Encode(Bitmap, lowerExt, Dpi, Bitmap.Metadata.get(), Encoded, result.Error))
            return result;
    } catch (const std::exception& e) {
        result.Error = QString::fromUtf8(e.what());
        return result;
    }
    result.Outcome = TSaveOutcome::Written;
    return result;
}

TSaveResult SaveBitmap32ToFileEx(const TBitmap32& Bitmap, const QString& FileName, int Dpi) {
    QByteArray encoded;
    TSaveResult result = EncodeBitmap32ForFile(Bitmap, FileName, Dpi, encoded);
    if (result.Outcome != TSaveOutcome::Written) return result;
    // Only completely encoded bytes reach the file; a failed write turns Written into Failed, with
    // the system's reason in Error.
    if (!WriteFileAtomically(FileName, encoded, &result.Error))
        result.Outcome = TSaveOutcome::Failed;
    return result;
}

bool SaveBitmap32ToFile(const TBitmap32* Bitmap, const QString& FileName, int Dpi) {
    if (!Bitmap) return false;
    return SaveBitmap32ToFileEx(*Bitmap, FileName, Dpi).Outcome != TSaveOutcome::Failed;
}

bool HasPictureWriter(const QString& FileName) {
    return FindWriter(LowerExtension(FileName)) != nullptr;
}

// Splits each pixel into three bytes of red, green and blue in Rgb and one byte in Alpha, both in
// the order of Bits(). For example, a 2×3 bitmap gives 18 Rgb bytes and 6 Alpha bytes.
std::unique_ptr<TIEBitmap> Bitmap32ToIEBitmap(const TBitmap32& Bitmap) {
    auto ie = std::make_unique<TIEBitmap>();
    ie->Width = Bitmap.Width();
    ie->Height = Bitmap.Height();
    // Multiplied in size_t, so the pixel count of a large picture does not overflow int.
    const std::size_t count = std::size_t(Bitmap.Width()) * std::size_t(Bitmap.Height());
    ie->Rgb.resize(count * 3);
    ie->Alpha.resize(count);
    const TColor32* src = Bitmap.Bits();
    for (std::size_t i = 0; i < count; ++i) {
        ie->Rgb[3 * i] = RedComponent(src[i]);
        ie->Rgb[3 * i + 1] = GreenComponent(src[i]);
        ie->Rgb[3 * i + 2] = BlueComponent(src[i]);
        ie->Alpha[i] = AlphaComponent(src[i]);
    }
    return ie;
}
