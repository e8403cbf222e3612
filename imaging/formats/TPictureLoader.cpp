// Reading pictures: the one loading call and the routines that wrap it.
#include <QFileInfo>
#include <exception>
#include <new>

#include "KelvoImageUtils.h"
#include "TPictureBytes.h"
#include "TPictureCodec.h"

namespace {

// QFileInfo::suffix takes the text after the last dot, so "IMG.JPG" gives ".jpg" and "a.tar.GZ"
// gives ".gz"; a name with no suffix gives an empty string rather than a lone dot.
QString LowerExtension(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
}

// The first reader in PictureReaders() order that accepts the extension and head wins, so the Qt
// fallback at the end only sees files no earlier reader took; null means no reader accepts the
// file.
TPictureReader* FindReader(const QString& lowerExt, TByteView head) {
    for (const auto& reader : PictureReaders())
        if (reader->Accepts(lowerExt, head)) return reader.get();
    return nullptr;
}

// A failure carries no size and no warning; the reason is empty unless one is given.
TLoadResult Failure(TLoadStatus status, const QString& reason = {}) {
    return {status, reason, {}, {}};
}

// In-memory sources are shared without a read, so they cannot fail here. For files, only NotFound
// becomes FileNotFound, with no reason; every other read failure becomes Failed with ReadFile's
// own text.
bool OpenSource(const TLoadSource& source, TPictureBytes& bytes, TLoadResult& failure) {
    if (source.InMemory) {
        bytes.Share(source.Bytes);
        return true;
    }
    TFileReadFailure kind = TFileReadFailure::None;
    QString error;
    if (bytes.ReadFile(source.FileName, kind, error)) return true;
    failure = kind == TFileReadFailure::NotFound ? Failure(TLoadStatus::FileNotFound)
                                                 : Failure(TLoadStatus::Failed, error);
    return false;
}

// The hints pass through only when both are positive; otherwise the decoder keeps -1. A MaxPixels
// of zero or below keeps the MaxPicturePixels default.
TDecodeOptions DecodeOptions(const TLoadOptions& options) {
    TDecodeOptions decode;
    if (options.HintWidth > 0 && options.HintHeight > 0) {
        decode.HintWidth = options.HintWidth;
        decode.HintHeight = options.HintHeight;
    }
    if (options.MaxPixels > 0) decode.MaxPixels = options.MaxPixels;
    decode.WantMetadata = options.WantMetadata;
    decode.AcceptDamaged = options.AcceptDamaged;
    return decode;
}

// Readers promise not to throw; a library that does anyway stops here.
template <typename TCall>
TLoadResult Guarded(TCall call) {
    // bad_alloc is caught before std::exception because it derives from it; in the other order
    // every allocation failure would report the library's text instead of NotEnoughMemoryText().
    try {
        return call();
    } catch (const std::bad_alloc&) {
        return Failure(TLoadStatus::Failed, NotEnoughMemoryText());
    } catch (const std::exception& e) {
        return Failure(TLoadStatus::Failed, QString::fromUtf8(e.what()));
    }
}

// A reader that succeeds but reports an empty size is treated as failing. Without an error text
// the result is InvalidFormat, with one it is Failed with that text.
TLoadResult ReadSize(TPictureReader& reader, TByteView bytes, const QString& lowerExt) {
    QSize size;
    QString error;
    if (!reader.ReadSize(bytes, lowerExt, size, error) || size.isEmpty())
        return error.isEmpty() ? Failure(TLoadStatus::InvalidFormat)
                               : Failure(TLoadStatus::Failed, error);
    return {TLoadStatus::Loaded, {}, size, {}};
}

TLoadResult Decode(TPictureReader& reader, TByteView bytes, const QString& lowerExt,
                   const TLoadOptions& options, TBitmap32& bitmap) {
    // The decode goes into a local bitmap, so the caller's bitmap is untouched when the reader
    // fails or yields nothing.
    TBitmap32 decoded;
    TPictureMetadata meta;
    QString error;
    if (!reader.Read(bytes, lowerExt, DecodeOptions(options), decoded, meta, error))
        return Failure(TLoadStatus::Failed,
                       error.isEmpty() ? QStringLiteral("cannot decode the picture") : error);
    // A reader that succeeds with an empty picture is reported as not a picture, not as a failure.
    if (decoded.Empty()) return Failure(TLoadStatus::InvalidFormat);
    // The caller's sampling and master alpha stay its own.
    bitmap.TakePixels(decoded);
    bitmap.DrawMode = dmBlend;
    // Metadata is attached only when the caller wants it and the reader found some; it is shared
    // as const.
    bitmap.Metadata = !options.WantMetadata || meta.IsEmpty()
                          ? nullptr
                          : std::make_shared<const TPictureMetadata>(std::move(meta));
    TLoadResult loaded{TLoadStatus::Loaded, {}, QSize(bitmap.Width(), bitmap.Height()), {}};
    // On success `error` may still hold the reader's damaged-data text; it becomes a warning only
    // when damaged pictures were accepted.
    if (options.AcceptDamaged && IsDamagedText(error)) loaded.Warning = error;
    return loaded;
}

}  // namespace

// A null bitmap is allowed only for a size-only load; everything after this check runs inside
// Guarded.
TLoadResult LoadPicture(const TLoadSource& Source, const TLoadOptions& Options, TBitmap32* Bitmap) {
    if (!Bitmap && !Options.SizeOnly) return Failure(TLoadStatus::NoBitmap);
    // The file's bytes are held in memory too, so reading them may run out of it as well.
    return Guarded([&] {
        TPictureBytes bytes;
        TLoadResult failure;
        if (!OpenSource(Source, bytes, failure)) return failure;
        const QString lowerExt = LowerExtension(Source.FileName);
        // Readers recognise the format from at most the first 4096 bytes.
        TPictureReader* reader = FindReader(lowerExt, bytes.Head());
        if (!reader) return Failure(TLoadStatus::InvalidFormat);
        return Options.SizeOnly ? ReadSize(*reader, bytes.View(), lowerExt)
                                : Decode(*reader, bytes.View(), lowerExt, Options, *Bitmap);
    });
}

// Only Failed carries a free-text reason; every other status maps to a fixed text, and Loaded maps
// to an empty one.
QString LoadFailureText(const TLoadResult& Result) {
    switch (Result.Status) {
        case TLoadStatus::Loaded:
            return {};
        case TLoadStatus::NoBitmap:
            return QStringLiteral("Bitmap32 for LoadPictureToBitmap32 is nil");
        case TLoadStatus::FileNotFound:
            return QStringLiteral("File not found");
        case TLoadStatus::InvalidFormat:
            return QStringLiteral("Invalid image format");
        case TLoadStatus::Failed:
            break;
    }
    return Result.Reason;
}

void LoadPictureToBitmap32(TBitmap32* Bitmap, const QString& FileName, int Width, int Height,
                           QString& ErrorText) {
    TLoadOptions options;
    options.HintWidth = Width;
    options.HintHeight = Height;
    const TLoadResult result = LoadPicture(TLoadSource::File(FileName), options, Bitmap);
    // Only Failed gets the routine's name prefixed; the fixed texts are used as they are.
    ErrorText = result.Status == TLoadStatus::Failed
                    ? QStringLiteral("LoadPictureToBitmap32: ") + result.Reason
                    : LoadFailureText(result);
    // InvalidFormat can only come after the NoBitmap check has passed, so Bitmap is non-null here.
    if (result.Status == TLoadStatus::InvalidFormat) Bitmap->DrawMode = dmBlend;
}

// Size is written only on success; on failure it keeps whatever the caller passed in.
bool ReadPictureSize(const QString& FileName, QSize& Size, QString& ErrorText) {
    TLoadOptions options;
    options.SizeOnly = true;
    const TLoadResult result = LoadPicture(TLoadSource::File(FileName), options, nullptr);
    ErrorText = LoadFailureText(result);
    if (result.Ok()) Size = result.Size;
    return result.Ok();
}
