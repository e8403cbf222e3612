// Loading and saving pictures: picks the reader or writer for a file and keeps the
// caller's bitmap untouched on every failure.
#include <QFile>
#include <QFileInfo>
#include <exception>
#include <new>

#include "KelvoImageUtils.h"
#include "TAtomicFile.h"
#include "TPictureCodec.h"

namespace {

// How many bytes a reader sees to recognise a format.
constexpr qint64 kHeadSize = 4096;

// The whole file mapped read-only; an empty file maps to an empty view.
class TMappedFile {
public:
    explicit TMappedFile(const QString& path) : m_file(path) {}
    ~TMappedFile() {
        if (m_data) m_file.unmap(m_data);
    }
    TMappedFile(const TMappedFile&) = delete;
    TMappedFile& operator=(const TMappedFile&) = delete;

    bool Open(QString& error) {
        if (!m_file.open(QIODevice::ReadOnly)) {
            error = m_file.errorString();
            return false;
        }
        if (m_file.size() == 0) return true;
        m_data = m_file.map(0, m_file.size());
        if (!m_data) {
            error = m_file.errorString();
            return false;
        }
        return true;
    }
    TByteView View() const { return {m_data, m_data ? std::size_t(m_file.size()) : 0}; }
    TByteView Head() const {
        return {m_data, m_data ? std::size_t(std::min(m_file.size(), kHeadSize)) : 0};
    }

private:
    QFile m_file;
    std::uint8_t* m_data = nullptr;
};

QString LowerExtension(const QString& fileName) {
    return QLatin1Char('.') + QFileInfo(fileName).suffix().toLower();
}

TPictureReader* FindReader(const QString& lowerExt, TByteView head) {
    for (const auto& reader : PictureReaders())
        if (reader->Accepts(lowerExt, head)) return reader.get();
    return nullptr;
}

TPictureWriter* FindWriter(const QString& lowerExt) {
    for (const auto& writer : PictureWriters())
        if (writer->Accepts(lowerExt)) return writer.get();
    return nullptr;
}

// Moves decoded pixels into the caller's bitmap; its sampling and master alpha stay its own.
void TakePixels(TBitmap32& target, TBitmap32&& decoded, TPictureMetadata&& meta) {
    target.TakePixels(decoded);
    target.DrawMode = dmBlend;
    target.Metadata =
        meta.IsEmpty() ? nullptr : std::make_shared<const TPictureMetadata>(std::move(meta));
}

}  // namespace

void LoadPictureToBitmap32(TBitmap32* Bitmap, const QString& FileName, int Width, int Height,
                           QString& ErrorText) {
    ErrorText.clear();
    if (!Bitmap) {
        ErrorText = QStringLiteral("Bitmap32 for LoadPictureToBitmap32 is nil");
        return;
    }
    if (FileName.isEmpty() || !QFileInfo(FileName).isFile()) {
        ErrorText = QStringLiteral("File not found");
        return;
    }
    TMappedFile file(FileName);
    QString error;
    if (!file.Open(error)) {
        ErrorText = QStringLiteral("LoadPictureToBitmap32: ") + error;
        return;
    }
    const QString lowerExt = LowerExtension(FileName);
    TPictureReader* reader = FindReader(lowerExt, file.Head());
    if (!reader) {
        ErrorText = QStringLiteral("Invalid image format");
        Bitmap->DrawMode = dmBlend;
        return;
    }

    TDecodeOptions options;
    if (Width > 0 && Height > 0) {
        options.HintWidth = Width;
        options.HintHeight = Height;
    }
    TBitmap32 decoded;
    TPictureMetadata meta;
    try {
        if (!reader->Read(file.View(), FileName, options, decoded, meta, error)) {
            ErrorText = QStringLiteral("LoadPictureToBitmap32: ") + error;
            return;
        }
    } catch (const std::bad_alloc&) {
        ErrorText = QStringLiteral("LoadPictureToBitmap32: out of memory");
        return;
    } catch (const std::exception& e) {
        ErrorText = QStringLiteral("LoadPictureToBitmap32: ") + QString::fromUtf8(e.what());
        return;
    }
    if (decoded.Empty()) {
        ErrorText = QStringLiteral("Invalid image format");
        Bitmap->DrawMode = dmBlend;
        return;
    }
    TakePixels(*Bitmap, std::move(decoded), std::move(meta));
}

bool ReadPictureSize(const QString& FileName, QSize& Size, QString& ErrorText) {
    ErrorText.clear();
    if (FileName.isEmpty() || !QFileInfo(FileName).isFile()) {
        ErrorText = QStringLiteral("File not found");
        return false;
    }
    TMappedFile file(FileName);
    QString error;
    if (!file.Open(error)) {
        ErrorText = error;
        return false;
    }
    TPictureReader* reader = FindReader(LowerExtension(FileName), file.Head());
    if (!reader) {
        ErrorText = QStringLiteral("Invalid image format");
        return false;
    }
    QSize size;
    if (!reader->ReadSize(file.View(), FileName, size, error) || size.isEmpty()) {
        ErrorText = error.isEmpty() ? QStringLiteral("Invalid image format") : error;
        return false;
    }
    Size = size;
    return true;
}

TSaveResult SaveBitmap32ToFileEx(const TBitmap32& Bitmap, const QString& FileName, int Dpi) {
    const QString lowerExt = LowerExtension(FileName);
    TPictureWriter* writer = FindWriter(lowerExt);
    if (!writer) return {TSaveOutcome::NoWriter, {}};

    TSaveResult result;
    QByteArray encoded;
    try {
        if (!writer->Encode(Bitmap, lowerExt, Dpi, Bitmap.Metadata.get(), encoded, result.Error))
            return result;
    } catch (const std::exception& e) {
        result.Error = QString::fromUtf8(e.what());
        return result;
    }
    if (!WriteFileAtomically(FileName, encoded, &result.Error)) return result;
    result.Outcome = TSaveOutcome::Written;
    return result;
}

bool SaveBitmap32ToFile(const TBitmap32* Bitmap, const QString& FileName, int Dpi) {
    if (!Bitmap) return false;
    return SaveBitmap32ToFileEx(*Bitmap, FileName, Dpi).Outcome != TSaveOutcome::Failed;
}

bool HasPictureWriter(const QString& FileName) {
    return FindWriter(LowerExtension(FileName)) != nullptr;
}

std::unique_ptr<TIEBitmap> Bitmap32ToIEBitmap(const TBitmap32& Bitmap) {
    auto ie = std::make_unique<TIEBitmap>();
    ie->Width = Bitmap.Width();
    ie->Height = Bitmap.Height();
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
