#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>

#include "TAffineTransformation.h"
#include "TBitmap32.h"
#include "TIEBitmap.h"

// Where a picture comes from: a file, or bytes already in memory. For bytes, the name is only
// what the file would be called: its extension picks the formats that have no signature
// (TGA, PCX, raw photos, ".mask" files that are JPEGs).
struct TLoadSource {
    QString FileName;
    QByteArray Bytes;
    bool InMemory = false;

    static TLoadSource File(const QString& fileName) { return {fileName, {}, false}; }
    static TLoadSource Memory(const QByteArray& bytes, const QString& nameHint = {}) {
        return {nameHint, bytes, true};
    }
};

struct TLoadOptions {
    // Both > 0: decode at the smallest reduced scale still at least this large where the format
    // can (JPEG, JPEG 2000, raw), or render a metafile at this size.
    int HintWidth = -1;
    int HintHeight = -1;
    // False: EXIF, IPTC, XMP and the ICC profile are neither read nor kept.
    bool WantMetadata = true;
    // Only the upright size, from the header where the format allows; no bitmap is needed.
    bool SizeOnly = false;
    // Pictures above this many pixels are refused before decoding; 0 is the program's limit.
    std::int64_t MaxPixels = 0;
    // True: a damaged picture (a stream that ends early, corrupt data) loads with what could be
    // decoded and a Warning, where it is otherwise refused. For showing, never for writing.
    bool AcceptDamaged = false;
};

enum class TLoadStatus { Loaded, NoBitmap, FileNotFound, InvalidFormat, Failed };

struct TLoadResult {
    TLoadStatus Status = TLoadStatus::Failed;
    // For Failed: what the reader or the system said. It starts with "damaged: " when the
    // decoder found damaged data, and is "not a regular file" for a folder, FIFO or device,
    // "not enough memory" when the decoder ran out.
    QString Reason;
    QSize Size;  // when Loaded: the upright size
    // When Loaded from damaged data that AcceptDamaged let through: what was damaged.
    QString Warning;
    bool Ok() const { return Status == TLoadStatus::Loaded; }
};

// Why a picture did not load, as a user reads it: the reason itself, without the routine's name
// that LoadPictureToBitmap32 puts before it.
QString LoadFailureText(const TLoadResult& Result);

// The one way pictures are read; every other loading routine wraps it. On success Bitmap
// receives the upright pixels (orientation tag applied, alpha kept, not premultiplied), DrawMode
// dmBlend and, when wanted, the metadata; its MasterAlpha and resampler stay its own. On any
// failure, and always with SizeOnly, Bitmap is left exactly as it was (it may then be null).
TLoadResult LoadPicture(const TLoadSource& Source, const TLoadOptions& Options, TBitmap32* Bitmap);

// Loads any supported picture file into Bitmap through LoadPicture. Width and Height (> 0 both)
// ask for a reduced-scale decode. On failure ErrorText is one of "Bitmap32 for
// LoadPictureToBitmap32 is nil", "File not found", "Invalid image format" or
// "LoadPictureToBitmap32: " + reason, the pixels stay as they were, and for a file no reader
// recognises DrawMode becomes dmBlend. The file's EXIF, IPTC, XMP and ICC profile are kept in
// Bitmap->Metadata.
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
// The bytes SaveBitmap32ToFileEx would write, into Encoded; nothing is written. Written means
// encoded, for a caller that publishes the bytes itself.
TSaveResult EncodeBitmap32ForFile(const TBitmap32& Bitmap, const QString& FileName, int Dpi,
                                  QByteArray& Encoded);
// True when some writer handles this file name's extension.
bool HasPictureWriter(const QString& FileName);

void RotateBitmap32(TBitmap32* Bitmap, float Angle);

// Largest rectangle of the content's aspect ratio inside Box; align 0 = left/top,
// 1 = right/bottom, anything else centred.
TRect ProportionalRect(const TRect& Box, int ContentHeight, int ContentWidth,
                       std::uint8_t HorzAlign, std::uint8_t VertAlign);

std::unique_ptr<TIEBitmap> Bitmap32ToIEBitmap(const TBitmap32& Bitmap);
