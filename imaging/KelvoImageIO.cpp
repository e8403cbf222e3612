// Loading and saving: placeholder until the codec layer lands.
#include "KelvoImageUtils.h"

void LoadPictureToBitmap32(TBitmap32* Bitmap, const QString&, int, int, QString& ErrorText)
{
    ErrorText = Bitmap ? QStringLiteral("Invalid image format")
                       : QStringLiteral("Bitmap32 for LoadPictureToBitmap32 is nil");
}
bool ReadPictureSize(const QString&, QSize&, QString& ErrorText)
{
    ErrorText = QStringLiteral("Invalid image format");
    return false;
}
bool SaveBitmap32ToFile(const TBitmap32*, const QString&, int) { return false; }
TSaveResult SaveBitmap32ToFileEx(const TBitmap32&, const QString&, int) { return {}; }
bool HasPictureWriter(const QString&) { return false; }
std::unique_ptr<TIEBitmap> Bitmap32ToIEBitmap(const TBitmap32&) { return std::make_unique<TIEBitmap>(); }
