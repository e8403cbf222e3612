#pragma once

#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>

#include "TAffineTransformation.h"
#include "TBitmap32.h"
#include "TIEBitmap.h"

// Loads any supported picture into Bitmap: upright (orientation tag applied), alpha kept,
// DrawMode set to dmBlend. Width and Height (> 0 both) ask for a reduced-scale decode.
// On failure ErrorText is one of "Bitmap32 for LoadPictureToBitmap32 is nil", "File not found",
// "Invalid image format" or "LoadPictureToBitmap32: " + reason, and the pixels stay as they were.
// The file's EXIF, IPTC, XMP and ICC profile are kept in Bitmap->Metadata.
void LoadPictureToBitmap32(TBitmap32* Bitmap, const QString& FileName, int Width, int Height,
                           QString& ErrorText);

// The upright size of a picture file without decoding all of it where the format allows.
bool ReadPictureSize(const QString& FileName, QSize& Size, QString& ErrorText);

// Scales Bitmap (fitted into NewWidth x NewHeight when Proportional) by drawing it bilinearly
// onto its new, transparent pixels, combined by its own DrawMode and MasterAlpha; a dmBlend
// bitmap with a master alpha below 255 comes out with its alpha scaled and its colour kept.
bool ResizeBitmap32(TBitmap32* Bitmap, int NewWidth, int NewHeight, bool Proportional);
// The same, combined as the caller says instead of by Bitmap's own properties.
bool ResizeBitmap32(TBitmap32* Bitmap, int NewWidth, int NewHeight, bool Proportional,
                    TCombine Combine);
bool MakeThumbnail32(const TBitmap32* Src, TBitmap32* Dst, int Width, int Height,
                     bool Proportional);

// What a save did; SaveBitmap32ToFile folds it into a Boolean (NoWriter counts as true).
enum class TSaveOutcome { Written, NoWriter, Failed };
struct TSaveResult {
    TSaveOutcome Outcome = TSaveOutcome::Failed;
    QString Error;  // the system's reason when Failed
};

// Writes by extension (letter case ignored) through a temporary file renamed over the target
// only when complete; carries Bitmap->Metadata where the format can hold it.
bool SaveBitmap32ToFile(const TBitmap32* Bitmap, const QString& FileName, int Dpi);
TSaveResult SaveBitmap32ToFileEx(const TBitmap32& Bitmap, const QString& FileName, int Dpi);
// True when some writer handles this file name's extension.
bool HasPictureWriter(const QString& FileName);

void RotateBitmap32(TBitmap32* Bitmap, float Angle);

// Largest rectangle of the content's aspect ratio inside Box; align 0 = left/top,
// 1 = right/bottom, anything else centred.
TRect ProportionalRect(const TRect& Box, int ContentHeight, int ContentWidth,
                       std::uint8_t HorzAlign, std::uint8_t VertAlign);

std::unique_ptr<TIEBitmap> Bitmap32ToIEBitmap(const TBitmap32& Bitmap);
